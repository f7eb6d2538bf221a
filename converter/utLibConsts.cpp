/*
 * Defines fixed tables of names that callers address by position, so the order of entries must
 * stay as it is.
 */
#include "utLibConsts.h"

const std::array<std::string, 7> IndexNames{"USERCODE_INDEX",  "ID_INDEX",        "FIRSTNAME_INDEX",  "LASTNAME_INDEX",
                                            "PHONEHOME_INDEX", "MONITORSN_INDEX", "MONITORCODE_INDEX"};

const std::array<std::string, 2> CallRefNames{"Call", "Ref"};

// Names repeat: "II" stands at 3 and 5, so a name does not identify a position. LeadNamesC differs
// only at 10 to 15.
const std::array<std::string, 20> LeadNamesV{"Pre", "Post", "ECG", "II", "I",  "II", "III", "aVR",  "aVL", "aVF",
                                             "V1",  "V2",   "V3",  "V4", "V5", "V6", "Pre", "Post", "Pre", "Post"};

const std::array<std::string, 20> LeadNamesC{"Pre", "Post", "ECG", "II", "I",  "II", "III", "aVR",  "aVL", "aVF",
                                             "C1",  "C2",   "C3",  "C4", "C5", "C6", "Pre", "Post", "Pre", "Post"};
