// The band donors of the other header types: the combined-name set, the standard header with a medical information
// block or with a compact row of measurements, the ruled detailed form, the condensed header with its summary, the
// expanding summary and the clinical notes.
//
// These donors are laid out for the printable width of their Letter landscape page; a multi-curve or twelve-lead run
// fits the header to its graph. Captions whose text comes from the report file have a fixed width, so a long text is
// cut at their edges instead of running over its neighbours.

#include "Templates.h"

#include <string>
#include <string_view>
#include <vector>

namespace tpl {

namespace {

// The right edge of the donors' bands, millimetres.
constexpr double Right = 266.7;
// The right edge of the headers whose fit moves a value but not its caption, or widens frames but not their rules:
// the edge of the narrowest graph they are fitted to, so that no fit moves such a value left or draws such a frame
// inside its rules.
constexpr double BoardRight = TwelveLeadBoardLeft + TwelveLeadBoardWidth;

using TRows = std::vector<TRow>;

// The fields that are not named here keep the defaults of TReportLayout. Each report added in this
// file goes through this function, so a change to the paper or to a default moves all of these
// donors at once.
TReportLayout Donor(const char* Name) { return TReportLayout{.Name = Name, .Paper = "Letter"}; }

// A label of fixed width.
constexpr TRow Caption(const char* Name, double L, double T, double W, double H, const char* Text,
                       const char* Font = "8")
{
  return Row(TKind::Label, Name, L, T, W, H, Text, Font);
}

// Keeps the order of More and puts it behind the rows already there. More must not be Rows itself,
// because inserting a vector's own range into it is undefined.
void Append(TRows& Rows, const TRows& More) { Rows.insert(Rows.end(), More.begin(), More.end()); }

// A captioned value with its unit (and an extra caption after the unit, such as "Sys / Dia").
struct TMeasure
{
  const char* Caption; // the caption's name without suffix; the value is "lblDB" + the rest, the unit + "Unit"
  // Text is the caption as laid out. Handler is the name of the text handler attached to it, held
  // as a plain string, so a misspelt handler name still compiles.
  const char* Text;
  const char* Handler;
  const char* Field;
  const char* Unit;
  const char* UnitHandler;
  // Empty means that no extra label is made. AddMeasures reads the first character to decide, so
  // this must never be a null pointer.
  const char* Extra = "";
  const char* ExtraHandler = "";
};

// The callers fill this struct by position and not by field name, so a field added or moved in the
// middle silently shifts the numbers of each call. New fields belong at the end, with a default.
struct TMeasureLayout
{
  // The top left corner of the first item; the other items are counted from here to the right and
  // then down.
  double Left, Top;
  // This is the step from one item to the next, not a limit on the texts. Caption, value and unit
  // together must not be wider, or the unit runs into the next caption. In the compact row 8 + 9 +
  // 11 = 28 of 30 mm are used.
  double Width;     // of one item: caption, value and unit side by side (an extra text follows them)
  // Must be at least 1, since AddMeasures divides by it and takes the remainder.
  int PerRow;       // items in a row
  double Line;      // distance of the rows
  const char* Font; // of all texts
  double CaptionWidth, ValueWidth, UnitWidth;
  // Print handlers of the captions, values and units; empty for none.
  const char* CaptionPrint = "";
  // One handler serves the values of all items in the block, whatever item its name seems to
  // belong to.
  const char* ValuePrint = "";
  const char* UnitPrint = "";
};

// The measurements that the headers and summaries choose from. An item holds no position and no
// suffix, so the same one can stand in several donors: the layout places it and the suffix keeps
// its component names apart.
const TMeasure HR_Low{"lblHR_Low", "HR Low:", "HR_Low_GetText", "HR_Low", "[BPM]", "BPM_GetText"};
const TMeasure HR_Average{"lblHR_Average", "HR Average:", "lblHR_AverageComGetText",
                          "HR_Average",    "[BPM]",       "BPM_GetText"};
const TMeasure HR_High{"lblHR_High", "HR High:", "HR_High_GetText", "HR_High", "[BPM]", "BPM_GetText"};
// Reads the same field as HR_Average, under a shorter caption and with another text handler. The
// compact row and the condensed header use this one; the blocks with low, average and high rates
// use HR_Average.
const TMeasure HR{"lblHR", "HR:", "OnHR_GetText", "HR_Average", "[BPM]", "BPM_GetText"};
// The one item with an extra text. It needs 14 mm behind the unit, so it must either stand last in
// the block or have a wide enough cell. In the combined summary it ends at 22 + 16 + 14 + 14 = 66
// of 66.6 mm.
const TMeasure BP{
    "lblBP", "BP:", "lblBPComGetText", "BP", "[mmHg]", "lblmmHgComGetText", "Sys / Dia", "lblSys_DiaComGetText"};
// QTc, QRS, PR, QT and R-R share one unit handler, so a change of that handler's text shows in all
// five.
const TMeasure QTc{"lblQTC", "QTc:", "OnQTc_GetText", "QTC", "[msec]", "lblMSec_GetText"};
const TMeasure QRS{"lblQRS", "QRS:", "OnQRS_GetText", "QRS", "[msec]", "lblMSec_GetText"};
const TMeasure PR{"lblPR", "PR:", "OnPR_GetText", "PR", "[msec]", "lblMSec_GetText"};
const TMeasure QT{"lblQT", "QT:", "OnQT_GetText", "QT", "[msec]", "lblMSec_GetText"};
const TMeasure R_R{"lblR_R", "R-R:", "OnR_R_GetText", "R_R", "[msec]", "lblMSec_GetText"};
const TMeasure ST{"lblST", "ST:", "lblSTComGetText", "ST", "[mm]", "lblMMComGetText"};

// Lays the items out as a grid, row by row, and makes three labels or texts for each item, or four
// when it has an extra text. The order of Items is the reading order on paper. Names put together
// here go through T, as the rows take character pointers and the joined strings are temporaries.
void AddMeasures(TRows& Rows, TTexts& T, const std::string& Suffix, const std::vector<TMeasure>& Items,
                 const TMeasureLayout& L)
{
  const double CaptionW = L.CaptionWidth;
  const double ValueW = L.ValueWidth;
  const double UnitW = L.UnitWidth;
  for (size_t I = 0; I < Items.size(); ++I) {
    const TMeasure& M = Items[I];
    // The remainder gives the column and the quotient in the next line the row. With 4 items in a
    // row, item 9 stands in column 1 of row 2: in rptCommon3 that is X = 0 + 37.5 * 1 = 37.5 and Y
    // = 28 + 4.6 * 2 = 37.2.
    const double X = L.Left + L.Width * static_cast<double>(I % static_cast<size_t>(L.PerRow));
    const double Y = L.Top + L.Line * static_cast<double>(I / static_cast<size_t>(L.PerRow));
    const std::string Base = M.Caption;
    const char* Font = L.Font;
    Rows.push_back(Caption(T(Base + Suffix), X, Y, CaptionW, 4, M.Text, Font).Get(M.Handler).Print(L.CaptionPrint));
    // Cutting three characters removes "lbl", so "lblHR_Low" with suffix "Com3" gives the value
    // name "lblDBHR_LowCom3". An item's caption name must therefore start with a prefix of exactly
    // three characters; a shorter name would make substr throw.
    Rows.push_back(
        DBText(T("lblDB" + Base.substr(3) + Suffix), X + CaptionW, Y, ValueW, 4, M.Field, Font).Print(L.ValuePrint));
    Rows.push_back(Caption(T(Base + "Unit" + Suffix), X + CaptionW + ValueW, Y, UnitW, 4, M.Unit, Font)
                       .Get(M.UnitHandler)
                       .Print(L.UnitPrint));
    // The extra text starts where the unit ends and may pass the item's own width. In rptCommon3
    // BP starts at 37.5, so the text runs from 70 to 84 mm although the cell ends at 75; that
    // works because BP is the last item.
    if (*M.Extra != '\0')
      Rows.push_back(Caption(T(Base + "Extra" + Suffix), X + CaptionW + ValueW + UnitW, Y, 14, 4, M.Extra, Font)
                         .Get(M.ExtraHandler)
                         .Print(L.CaptionPrint));
  }
}

// Framed memos of the summaries, one below the other, each pushed down by the frame above it.
constexpr TMemoChainLayout SummaryMemos{.Left = 0,
                                        .Width = Right,
                                        .Height = 12,
                                        .Pitch = 14,
                                        .Gap = 2,
                                        .FrameFlags = fStretch,
                                        .InRegion = "",
                                        .TitleLeft = 1.5,
                                        .TitleTop = 1,
                                        .TitleWidth = 80,
                                        .TitleFont = "10B",
                                        .AutoSizeTitle = false,
                                        .MemoLeft = 1.5,
                                        .MemoTop = 6,
                                        .MemoWidth = Right - 3,
                                        .MemoFont = "10"};

// --- the standard-like headers: rptCommon_Combined, rptCommon3, rptCommon4, rptCommon4_Combined

// The names that the header fitting moves or widens; the other names are made from the suffix.
struct THeaderNames
{
  // Appended to the base names of all parts that are not listed below. Two headers made by the
  // same functions need different suffixes, or their components would have the same names.
  const char* Suffix;
  // This name and the ones below are written out in full because they do not follow one pattern:
  // some have "DB" and some "Db", and one header shortens its suffix in the page value. Building
  // them from the suffix would give names that differ from these.
  const char* PageCaption;
  const char* PageValue;
  const char* FaxCaption;
  const char* FaxValue;
  const char* EventCaption;
  const char* EventValue;
  const char* AgeCaption;
  const char* AgeShape;
  const char* AgeValue;
  const char* SignatureCaption;
  const char* SignatureShape;
  const char* SignatureImage;
  bool Combined;       // one box for the first, middle and last name
  double Edge = Right; // of the right column (age and signature boxes, page and event values)
};

// Transaction, title, page, fax and event lines, then the boxes of the patient; 22.5 mm. The fax, page and event
// items stand at the right, where the header fitting moves them.
TRows HeaderTop(TTexts& T, const THeaderNames& N)
{
  // Used for the parts whose names do follow the pattern; the names taken from N are passed on as
  // they are.
  const TSuffixedNames Named(T, N.Suffix);
  // The page and event values start at 234 and take their width from the edge, so N.Edge must lie
  // well to the right of 234 or the width becomes zero or negative. With the usual edge of 266.7
  // they are 32.7 mm wide.
  TRows Rows = {
      Caption(Named("lblTransactionID"), 0, 0.5, 22, 4, "Transaction ID:").Get("lblTransactionIDCom_GetText"),
      DBText(Named("lblDBTransactionID"), 22.5, 0.5, 40, 4, "TransactionID").Print("lblDBTransactionIDComPrint"),
      DBText(Named("lblDBReportTitle"), 67, 0, 150, 7, "ReportTitle", "14BU").F(fCenter),
      Caption(N.PageCaption, 220, 0.5, 13, 4.5, "Page:", "10B").Get("OnPageNumber_GetText"),
      SysVar(N.PageValue, 234, 0.5, N.Edge - 234, 4.5, "PageSet", "10").Get("OnSysPageNumber_GetText"),
      Caption(N.FaxCaption, 160, 6, 20, 4, "Send Fax To:").Get("OnFaxNumberLabel_GetText"),
      DBText(N.FaxValue, 181, 6, 37, 4, "FaxNumber").Print("lblDBFaxNumberPrint"),
      Caption(N.EventCaption, 220, 6, 13, 4.5, "Event:", "10B").Get("OnEventNumber_GetText"),
      DBText(N.EventValue, 234, 6, N.Edge - 234, 4.5, "EventNumber", "10B"),
  };
  // Each entry gives the names of frame, caption and value, then the caption's text, the field,
  // the caption's handler, and the left side and width. Neighbouring boxes are 1 mm apart: 0 to
  // 32, then 33 to 73.
  std::vector<TCaptionedBox> Boxes = {
      {Named("shpDBUserCode"), Named("lblSubscriberNumber"), Named("lblDBUserCode"), "Subsciber #", "User_Code",
       "OnSubscriberNo_GetText", 0, 32},
      {Named("shpDBPatientID"), Named("lblPatientID"), Named("lblDBPatientID"), "ID #", "PatientID", "OnID_GetText", 33,
       40},
  };
  // Both forms fill the same space, so the boxes behind them need no second set of positions: the
  // single box runs from 74 to 184, and the two boxes from 74 to 126 and from 127 to 184.
  if (N.Combined)
    Boxes.push_back({Named("shpDBFirstMiddleLastName"), Named("lblFirstMiddleLastName"),
                     Named("lblDBFirstMiddleLastName"), "First, Middle, Last Name", "FirstMiddleLastName",
                     "lblFirstMiddleLastNameCom_GetText", 74, 110});
  else
    Boxes.insert(Boxes.end(), {{Named("shpDBFirstName"), Named("lblFirstName"), Named("lblDBFirstName"), "First Name",
                                "First_Name", "OnFirstName_GetText", 74, 52},
                               {Named("shpDBLastName"), Named("lblLastName"), Named("lblDBLastName"), "Last Name",
                                "Last_Name", "OnLastName_GetText", 127, 57}});
  Boxes.push_back({Named("shpDBSex"), Named("lblSex"), Named("lblDBSex"), "Sex", "Sex", "OnSex_GetText", 185, 22});
  // The age box takes what is left up to the edge, 58.7 mm for an edge of 266.7. It has the same
  // left side as the signature box of PhysicianRows, so the right column stays in line.
  Boxes.push_back({N.AgeShape, N.AgeCaption, N.AgeValue, "Age", "Age", "OnAge_GetText", 208, N.Edge - 208});
  AddCaptionedBoxes(Rows, Boxes, 12, false);
  return Rows;
}

// The interpreting physician and the signature box at the right of the lower part.
TRows PhysicianRows(TTexts& T, const THeaderNames& N)
{
  const TSuffixedNames Named(T, N.Suffix);
  // The first and last name share the 54 mm of the lines above them: 26, a gap of 1, then 27. The
  // signature image is kept 1 mm inside its frame at the left and right, which is why its width
  // takes 210 from the edge while the frame takes 208.
  return {
      Caption(Named("lblInter_Physician"), 152, 23.5, 54, 3.8, "Interpreting Physician:", "8B")
          .Get("InterpretingPhysicianLabel_GetText"),
      DBText(Named("lblDBInter_Physician_Code"), 152, 28, 54, 4.5, "Inter_Physician_Code", "9"),
      DBText(Named("lblDBInter_Physician_First_Name"), 152, 32.5, 26, 4.5, "Inter_Physician_First_Name", "9"),
      DBText(Named("lblDBInter_Physician_Last_Name"), 179, 32.5, 27, 4.5, "Inter_Physician_Last_Name", "9"),
      Shape(N.SignatureShape, 208, 23.5, N.Edge - 208, 18.5),
      Caption(N.SignatureCaption, 209, 24, 30, 3.5, "Signature:", "7").Get("PhysicianSignatureLabel_GetText"),
      Row(TKind::DBImage, N.SignatureImage, 209, 27.8, N.Edge - 210, 13.7, "Inter_Physician_Signature"),
  };
}

// The ECG referral box of the first page, with the hidden address and medical information captions.
TRows ReferralRows(TTexts& T, const std::string& Suffix)
{
  const TSuffixedNames Named(T, Suffix);
  // The hidden address pair stands under the physician's names, which end at 37 mm, and not in the
  // referral column. The hidden rows keep their text and print handlers, so removing a row as
  // unused would also remove a component that carries handlers.
  return {
      Caption(Named("lblECGReferral"), 0, 23.5, 40, 3.8, "ECG referral", "8B")
          .Get("lblECGReferralComGetText")
          .Print("lblECGReferralPrint"),
      Shape(Named("shpEcgReferral"), 0, 27.6, 150, 14).Print("OnPrint_SetVisibleOnFirstPage"),
      DBMemo(Named("mmoDBEcgReferral"), 1, 28.1, 148, 13, "Ecg_Referral").Print("mmoDBEcgReferralPrint"),
      Caption(Named("lblMedicalInformation"), 60, 23.5, 40, 3.8, "Medical Information:")
          .F(fHidden)
          .Get("lblMedicalInformationComGetText")
          .Print("lblMedicalInformationPrint"),
      Caption(Named("lblAddress"), 152, 37.5, 14, 4, "Address:")
          .F(fHidden)
          .Get("lblAddressComGetText")
          .Print("lblAddressPrint"),
      DBText(Named("lblDBAddress"), 166, 37.5, 40, 4, "Address1")
          .F(fHidden)
          .Get("lblDBAddressGetText")
          .Print("lblDBAddressPrint"),
  };
}

// The compact row of measurements and the referral memo of the first page (rptCommon4 and its combined twin).
TRows CompactRows(TTexts& T, const std::string& Suffix)
{
  TRows Rows;
  // All five items stand in one row: HR starts at 0 and ST at 120, and ST's unit ends at 148, just
  // inside the 150 mm of the referral frame below. A sixth item would start a second row at 28.5
  // and cover the referral caption.
  AddMeasures(
      Rows, T, Suffix, {HR, QRS, PR, QT, ST},
      {0, 23.5, 30, 5, 5, "8", 8, 9, 11, "OnPrint_SetVisibleOnFirstPage", "lblDBText_Com4Print", "lblbpmCom4_2Print"});
  const TSuffixedNames Named(T, Suffix);
  // The memo shows the same field as the taller referral box of ReferralRows, in a frame only 9.5
  // mm high because the measurements take the space above it. The frame ends at 41.8 mm, inside
  // the header band of 42.6.
  Append(Rows,
         {
             Caption(Named("lblReferral"), 0, 28.5, 30, 3.8, "Referral:", "8B")
                 .Get("OnReferralLabel_GetText")
                 .Print("OnPrint_SetVisibleOnFirstPage"),
             Shape(Named("shpReferral"), 0, 32.3, 150, 9.5).Print("OnPrint_SetVisibleOnFirstPage"),
             DBMemo(Named("mmoReferral"), 1, 32.8, 148, 8.5, "Ecg_Referral").Print("OnPrint_SetVisibleOnFirstPage"),
         });
  return Rows;
}

// The medical information block of rptCommon3 (first page only).
TRows MedicalInformationRows(TTexts& T)
{
  // The caption's name is a finished literal with its suffix in it, so it does not go through T;
  // the names of the measurements below are put together with the same suffix.
  TRows Rows = {Caption("lblMedicalInformationCom3", 0, 23.5, 50, 4, "Medical Information:", "8B")
                    .Get("lblMedicalInformationComGetText")
                    .Print("lblMedicalInformationCom3Print")};
  // Ten items in rows of four give three rows at 28, 32.6 and 37.2 mm, the last one ending at 41.2
  // in a band of 42.6. The value print handler bears the name of the low heart rate but is
  // attached to all ten values. The columns end at 145 mm, left of the physician's captions.
  AddMeasures(Rows, T, "Com3", {HR_Low, HR_Average, HR_High, QTc, QRS, PR, QT, R_R, ST, BP},
              {0, 28, 37.5, 4, 4.6, "7", 15.5, 8, 9, "OnPrint_SetVisibleOnFirstPage", "lblDBHR_LowCom3Print",
               "OnPrint_SetVisibleOnFirstPage"});
  return Rows;
}

// The initialisers follow the order of the fields in THeaderNames, and as nearly all are strings,
// two swapped names would still compile. The edge is left out, so it falls back to Right. Note
// that the page value has "ComCombined" where the other names have "CommonCombined".
const THeaderNames CommonCombinedNames{"CommonCombined",
                                       "lblPageNumberCommonCombined",
                                       "lblSysPageNumberComCombined",
                                       "lblFaxNumberCommonCombined",
                                       "lblDbFaxNumberCommonCombined",
                                       "lblEventNumberCommonCombined",
                                       "lblDbEventNumberCommonCombined",
                                       "lblAgeCommonCombined",
                                       "shpDbAgeCommonCombined",
                                       "lblDbAgeCommonCombined",
                                       "lblInter_Physician_SignatureCommonCombined",
                                       "shpInter_Physician_SignatureCommonCombined",
                                       "imgDbInter_Physician_SignatureCommonCombined",
                                       true};

// Takes the default edge as well. The false at the end selects separate boxes for the first and
// last name.
const THeaderNames Common3Names{"Com3",
                                "lblPageNumberCom3",
                                "lblSysPageNumberCom3",
                                "lblFaxNumberCom3",
                                "lblDBFaxNumberCom3",
                                "lblEventNumberCom3",
                                "lblDBEventNumberCom3",
                                "lblAgeCom3",
                                "shpDBAgeCom3",
                                "lblDBAgeCom3",
                                "lblInter_Physician_SignatureCom3",
                                "shpDBInter_Physician_SignatureCom3",
                                "imgDBInter_Physician_SignatureCom3",
                                false};

// Its fit moves the page and event values but not their captions.
const THeaderNames Common4Names{"Com4",
                                "lblPageNumberCom4",
                                "lblSysPageNumberCom4",
                                "lblFaxNumberCom4",
                                "lblDBFaxNumberCom4",
                                "lblEventNumberCom4",
                                "lblDBEventNumberCom4",
                                "lblAgeCom4",
                                "shpDBAgeCom4",
                                "lblDBAgeCom4",
                                "lblInter_Physician_SignatureCom4",
                                "shpDBInter_Physician_SignatureCom4",
                                "imgDBInter_Physician_SignatureCom4",
                                false,
                                BoardRight};

// The combined twin of Common4Names. It shares the lower part made by CompactRows but keeps the
// default edge, so its right column is laid out to Right and not to BoardRight.
const THeaderNames Common4CombinedNames{"Common4Combined",
                                        "lblPageNumberCommon4Combined",
                                        "lblSysPageNumberCommon4Combined",
                                        "lblFaxNumberCommon4Combined",
                                        "lblDbFaxNumberCommon4Combined",
                                        "lblEventNumberCommon4Combined",
                                        "lblDBEventNumberCommon4Combined",
                                        "lblAgeCommon4Combined",
                                        "shpAgeCommon4Combined",
                                        "lblDbAgeCommon4Combined",
                                        "lblInter_Physician_SignatureCommon4Combined",
                                        "shpInter_Physician_SignatureCommon4Combined",
                                        "imgDBInter_Physician_SignatureCommon4Combined",
                                        true};

// A standard-like header: the common top, Lower in the middle and the physician at the right.
TRows StandardLikeHeader(TTexts& T, const THeaderNames& N, const TRows& Lower)
{
  // Lower has to fit the space the other two parts leave: below the boxes, which end at 22.5 mm,
  // and left of the physician's column at 152. The visible rows of the three lower parts used here
  // end at 150 or before.
  TRows Rows = HeaderTop(T, N);
  Append(Rows, Lower);
  Append(Rows, PhysicianRows(T, N));
  return Rows;
}

// --- the detailed header: a ruled form

struct TDorveshNames
{
  // Serves the parts whose names follow a pattern, and also the rules under the memos. The names
  // below are listed in full because the plain and the combined form build them differently, such
  // as "edtPR" beside "edtPRCombined".
  const char* Suffix;
  const char* TitleShape;
  const char* TitleText;
  const char* FaxCaption;
  const char* FaxValue;
  const char* EventCaption;
  const char* EventValue;
  // Rate, PR, QT, QRS and ST boxes: shape, value, caption.
  const char* Boxes[5][3];
  // Symptoms, ECG analysis, remarks and physician interpretation.
  const char* Memos[4];
  // Chooses one caption and value for the whole name instead of separate pairs for first and last
  // name.
  bool Combined;
};

// The plain form's own names carry no suffix in many places, for example "lblFaxNumber" and
// "shpPR". The order of the five boxes is rate, PR, QT, QRS and ST, and DorveshHeader picks them
// by that index.
const TDorveshNames DorveshNames{"Dorvesh",
                                 "shpDetailsDBReportTitle",
                                 "lblDetailsDBReportTitle",
                                 "lblFaxNumber",
                                 "lblDetailsDbFaxNumber",
                                 "lblEventNumber",
                                 "lblDetailsDbEventNumber",
                                 {{"shpRate_BPM", "edtRateBPM", "lblRate_BPM"},
                                  {"shpPR", "edtPR", "lblPR"},
                                  {"shpQT", "edtQT", "lblQT"},
                                  {"shpQRS", "edtQRS", "lblQRS"},
                                  {"shpST", "edtST", "lblSTText"}},
                                 {"mmoSymptomsComDorvesh", "mmoECGAnalysisComDorvesh", "mmoRemarksComDorvesh",
                                  "mmoPhysicianInterpritationComDorvesh"},
                                 false};

const TDorveshNames DorveshCombinedNames{"DorveshCombined",
                                         "shpDbReportTitleCombined",
                                         "lblDbReportTitleCombined",
                                         "lblFaxNumberCombined",
                                         "lblDbFaxNumberCombined",
                                         "lblEventNumberCombined",
                                         "lblDbEventNumberCombined",
                                         {{"shpRateBpmCombined", "edtRateBpmCombined", "lblRateBpmCombined"},
                                          {"shpPRCombined", "edtPRCombined", "lblPRCombined"},
                                          {"shpQTCombined", "edtQTCombined", "lblQTCombined"},
                                          {"shpQRSCombined", "edtQRSCombined", "lblQRSCombined"},
                                          {"shpSTCombined", "edtSTCombined", "lblSTCombined"}},
                                         {"mmoSymptomsDorveshCombined", "mmoECGAnalysisDorveshCombined",
                                          "mmoRemarksDorveshCombined", "mmoPhysicianInterpretationDorveshCombined"},
                                         true};

// Builds the whole form from top to bottom: title, patient line, measurement boxes, ruled memo
// lines, then two lines of contacts. The heights are tight: the lowest part, the signature image,
// ends at 34.6 + 7.8 = 42.4 mm in a band of 42.6, so a taller line anywhere has to be won back
// elsewhere.
TRows DorveshHeader(TTexts& T, const TDorveshNames& N)
{
  const TSuffixedNames Named(T, N.Suffix);
  // The fit widens the form's frames but not its rules.
  constexpr double Edge = BoardRight;
  // The event pair stands on the patient line and starts at 205, so the pairs collected below must
  // end before that. The last of them, the date of birth, ends at 175 + 6 + 22 = 203.
  TRows Rows = {
      Shape(N.TitleShape, 0, 0, Edge, 6),
      DBText(N.TitleText, 1, 0.5, Edge - 2, 5, "ReportTitle", "12B").F(fCenter),
      Caption(N.EventCaption, 205, 6.8, 12, 4, "Event:", "8B").Get("OnEventNumber_GetText"),
      DBText(N.EventValue, 218, 6.8, Edge - 218, 4, "EventNumber", "8B"),
  };
  // The patient line: caption and value pairs.
  struct TPair
  {
    const char* Caption;
    const char* Text;
    const char* Handler;
    const char* Value;
    const char* Field;
    double Left, CaptionWidth, ValueWidth;
  };
  std::vector<TPair> Patient;
  // Either choice ends at 83 mm and leaves the pairs from 84 on where they are: 38 + 45 for the
  // whole name, or 17 + 25 from 0 and 17 + 23 from 43 for the two names.
  if (N.Combined)
    Patient.push_back({"lblFirstMiddleLastName", "First, Middle, Last Name", "lblFirstMiddleLastNameCom_GetText",
                       "lblDBFirstMiddleLastName", "FirstMiddleLastName", 0, 38, 45});
  else
    Patient.insert(Patient.end(),
                   {{"lblFirstName", "First Name:", "OnFirstName_GetText", "lblDBFirstName", "First_Name", 0, 17, 25},
                    {"lblLastName", "Last Name:", "OnLastName_GetText", "lblDBLastName", "Last_Name", 43, 17, 23}});
  Patient.insert(Patient.end(),
                 {{"lblPatientID", "ID#:", "OnID_GetText", "lblDBPatientID", "PatientID", 84, 7, 26},
                  {"lblMonitorSN", "TTM:", "lblMonitorSNGetText", "lblDBMonitorSN", "MonitorSN", 118, 8, 26},
                  {"lblSex", "Sex:", "OnSex_GetText", "lblDBSex", "Sex", 153, 7, 14},
                  {"lblDateOfBirth", "DB:", "OnDateOfBirth_GetText", "lblDBDateOfBirth", "Date_Of_Birth", 175, 6, 22}});
  // The value starts exactly where its caption ends, so the caption width alone decides the gap
  // that is seen between them. A wider caption needs a narrower value, or the pair runs into the
  // next one.
  for (const TPair& P : Patient) {
    Rows.push_back(Caption(Named(P.Caption), P.Left, 6.8, P.CaptionWidth, 4, P.Text, "8B").Get(P.Handler));
    Rows.push_back(DBText(Named(P.Value), P.Left + P.CaptionWidth, 6.8, P.ValueWidth, 4, P.Field, "8"));
  }

  // The measurements: the lead, then five boxes spread out to the right edge.
  Rows.push_back(Shape(Named("shpLead"), 0, 11.5, 28, 9));
  Rows.push_back(Caption(Named("lblLeadText"), 1, 11.8, 26, 3.5, "Lead", "7").Get("lblLeadTextGetText"));
  Rows.push_back(DBText(Named("edtLead"), 1, 15.6, 26, 4.5, "MeasuredLeadName", "10B"));
  struct TMeasureBox
  {
    int Index; // in the names' boxes
    const char* Text;
    const char* Handler;
    const char* Field;
  };
  // In the form's order; the fitting moves them in the order of the names.
  const TMeasureBox Measures[] = {{0, "Rate (BPM)", "lblRate_BPMGetText", "HR_Average"},
                                  {1, "P-R(msec.)", "lblPRGetText", "PR"},
                                  {3, "QRS (msec.)", "lblQRSGetText", "QRS"},
                                  {2, "QT", "", "QT"},
                                  {4, "ST (mm)", "lblSTTextGetText", "ST"}};
  // The lead box is 28 mm wide; the boxes start 2 mm behind it, the same gap as between the boxes
  // themselves.
  constexpr double BoxesLeft = 30;
  // Five boxes of Pitch - 2 with four gaps of 2 between them fill the space from BoxesLeft to
  // Edge; the added 2 stands for the gap that the last box does not need. With an edge of 262, for
  // example, the pitch is 46.8, and the last box runs from 217.2 to 262.
  constexpr double Pitch = (Edge - BoxesLeft + 2) / 5;
  double X = BoxesLeft;
  for (const TMeasureBox& M : Measures) {
    // The three names are in the order shape, value, caption, while the rows below are made in the
    // order shape, caption, value. Hence B[2] is used before B[1].
    const char* const* B = N.Boxes[M.Index];
    Rows.push_back(Shape(B[0], X, 11.5, Pitch - 2, 9));
    // The inner width of Pitch - 4 leaves 1 mm free on both sides of a frame that is Pitch - 2
    // wide.
    Rows.push_back(Caption(B[2], X + 1, 11.8, Pitch - 4, 3.5, M.Text, "7").Get(M.Handler));
    Rows.push_back(DBText(B[1], X + 1, 15.6, Pitch - 4, 4.5, M.Field, "10B"));
    // Moves on by position in Measures and not by Index, so QRS, number 3 in the names, stands
    // third on paper, and QT, number 2, stands fourth.
    X += Pitch;
  }

  // Ruled memo lines to the right edge.
  struct TMemoLine
  {
    const char* Caption;
    const char* Text;
    const char* Handler;
    const char* Field;
  };
  // The order must match N.Memos, since the loop takes the caption from here and the memo's name
  // from there by the same index. Swapping two entries here alone would tie a field to the memo
  // named for another one.
  const TMemoLine Lines[] = {
      {"lblSymptomsText", "Symptoms:", "lblSymptomsTextGetText", "Symptoms"},
      {"lblECGAnalysis", "ECG Analysis:", "ppLabel55GetText", "Ecg_Referral"},
      {"lblRemarksText", "Remarks:", "ppLabel56GetText", "Remarks"},
      {"lblPhysicianInterpretation", "Physician Interpretation:", "lblPhysicianInterpretationGetText", "Diagnosis"}};
  constexpr double MemoWidth = Edge - 36;
  // The 4 is the length of both Lines and N.Memos. A fifth line needs an entry in each, a new
  // count here and room above the contacts.
  for (size_t I = 0; I < 4; ++I) {
    // The lines start at 21.2, 24.6, 28 and 31.4 mm. The first clears the measurement boxes, which
    // end at 20.5, and the last rule lies at 34.55, just above the contacts at 35.
    const double Y = 21.2 + 3.4 * static_cast<double>(I);
    Rows.push_back(Caption(Named(Lines[I].Caption), 0, Y, 35, 3.3, Lines[I].Text, "7B").Get(Lines[I].Handler));
    Rows.push_back(DBMemo(N.Memos[I], 36, Y, MemoWidth, 3.3, Lines[I].Field, "7"));
    // The rule runs under caption and memo together: MemoWidth + 36 is the full width up to Edge.
    // Its name is numbered from 1, so the first rule of the plain form is "lnMemo1Dorvesh".
    Rows.push_back(Row(TKind::Line, T("lnMemo" + std::to_string(I + 1) + N.Suffix), 0, Y + 3.15, MemoWidth + 36, 0.3));
  }

  // The contacts and faxes.
  Append(Rows,
         {
             Caption(Named("lblParamedicsContacted"), 0, 35, 30, 3.5, "Paramedics Contacted:", "7B")
                 .Get("lblParamedicsContactedText_GetText"),
             DBText(Named("lblDBNotify_Physician"), 30, 35, 16, 3.5, "Notify_Physician", "7")
                 .Get("lblDBEmergencyComGetText"),
             Caption(Named("lblMDContacted"), 48, 35, 20, 3.5, "MD Contacted:", "7B").Get("lblMDContactedTextGetText"),
             DBText(Named("lblDBAmbulance_Ordered"), 68, 35, 16, 3.5, "Ambulance_Ordered", "7")
                 .Get("lblDBEmergencyComGetText"),
             Caption(Named("lblDoctor"), 88, 35, 11, 3.5, "Doctor:", "7B").Get("lblPatientDoctorNameGetText"),
             DBText(Named("lblDBDoctorName"), 99, 35, 45, 3.5, "DoctorName", "7"),
             Caption(Named("lblPhysicianSignature"), 146, 35, 26, 3.5, "Physician Signature:", "7B")
                 .Get("lblPhysicianSignatureGetText"),
             Row(TKind::DBImage, Named("imgPhysicianSignature"), 172, 34.6, 26, 7.8, "Inter_Physician_Signature"),
             Caption(Named("lblDoctorFax"), 0, 38.8, 12, 3.5, "Dr. Fax:", "7B").Get("lblDoctorFaxGetText"),
             DBText(Named("lblDBDoctorFax"), 12, 38.8, 34, 3.5, "DoctorFax", "7"),
             Caption(Named("lblClinicFax"), 48, 38.8, 15, 3.5, "Clinic Fax:", "7B").Get("lblClinicFaxGetText"),
             DBText(Named("lblDBClinicFax"), 63, 38.8, 35, 3.5, "ClinicFax", "7"),
             Caption(N.FaxCaption, 200, 38.8, 18, 3.5, "Send Fax To:", "7B").Get("OnFaxNumberLabel_GetText"),
             DBText(N.FaxValue, 218, 38.8, Edge - 218, 3.5, "FaxNumber", "7").Print("lblDBFaxNumberPrint"),
         });
  return Rows;
}

// --- the combined footer, with its own rulers and the inverted marks of both channels

TRows CombinedFooterRows()
{
  // The names in this footer are fixed literals, as one donor alone uses it. Each ruler is
  // followed by its unit less than 1 mm behind its right end: the first ends at 15.346 + 46.038 =
  // 61.384 and its unit starts at 62.2, so a ruler that changes its width needs its unit moved
  // too. The last text of either line takes the rest of the width up to Right.
  constexpr const char* Ecg = "SetVisibleOnlyOnEcgsPages_OnPrint";
  // The rulers with their units, the resolution and the status on the rulers' line; the recording's facts, the
  // inverted marks and the filters above the rulers.
  return {
      VGraph("ppVGraph4", 15.346, 2.117, 46.038, 5.292).Print("MeasurementRulerPrint"),
      Caption("lblMmCombined", 62.2, 3.1, 7, 3.4, "[mm]", "7").Get("MmLabel_GetText").Print(Ecg),
      VGraph("ppVGraph5", 79.64, 2.117, 52.917, 5.292).Print("MeasurementRulerPrint"),
      Caption("lblSecCombined", 133.2, 3.1, 8, 3.4, "[sec]", "7").Get("SecLabel_GetText").Print(Ecg),
      VGraph("ppVGraph6", 152.929, 2.117, 47.625, 5.292).Print("MeasurementRulerPrint"),
      Caption("lblMvCombined", 201.2, 3.1, 7, 3.4, "[mv]", "7").Get("MvLabel_GetText").Print(Ecg),
      Caption("lblResolutionCombined", 208, 3.1, 15, 3.4, "Resolution:", "7")
          .Get("ResolutionLabel_GetText")
          .Print("lblResolutionPrint"),
      DBText("lblDBResolutionCombined", 223.5, 3.1, 27, 3.4, "Resolution", "7B").Print("lblDBResolutionPrint"),
      DBText("lblDBStatusExpressionCombined", 251.5, 3.1, Right - 251.5, 3.4, "StatusExpression", "7").Print(Ecg),
      Caption("lblMonitorCombined", 0, 0, 11, 3, "Monitor:", "7").Get("MonitorLabel_GetText"),
      DBText("lblDBMonitorExpressionCombined", 11, 0, 32, 3, "MonitorExpression", "7"),
      Caption("lblRecordedByCombined", 44, 0, 17, 3, "Recorded By:", "7").Get("RecordedByLabel_GetText"),
      DBText("lblDBRecordedByCombined", 61, 0, 24, 3, "Recorded_By_O_Last_Name", "7"),
      Caption("lblEcgDateCombined", 86, 0, 13, 3, "Received:", "7").Get("EcgDateLabel_GetText"),
      DBText("lblDBEcgDateCombined", 99, 0, 27, 3, "ECGDate", "7"),
      Caption("lblPrintDateCombined", 127, 0, 11, 3, "Printed:", "7").Get("lblPrintDateCom_GetText"),
      SysVar("lblSysPrintDateCombined", 138, 0, 17, 3, "PrintDate", "7"),
      Caption("lblCH1InvertedCombined", 156, 0, 19, 3, "CH1 Inverted", "7")
          .Get("lblCH1InvertedGetText")
          .Print("lblCH1InvertedPrint"),
      Row(TKind::DBCheckBox, "chkCH1InvertedCombined", 175, 0.2, 2.6, 2.6, "Chanell1Inverted")
          .Print("lblCH1InvertedPrint"),
      Caption("lblCH2InvertedCombined", 179, 0, 19, 3, "CH2 Inverted", "7")
          .Get("lblCH2InvertedGetText")
          .Print("lblCH2InvertedPrint"),
      Row(TKind::DBCheckBox, "chkCH2InvertedCombined", 198, 0.2, 2.6, 2.6, "Chanell2Inverted")
          .Print("chkCH2InvertedPrint"),
      Caption("lblMainFilterCombined", 202, 0, 8, 3, "Main:", "7").Get("MainLabel_GetText").Print("OnPrint_Filter"),
      DBText("lblDBMainFilterCombined", 210, 0, 11, 3, "MainFilter", "7").Print("OnPrint_Filter"),
      Caption("lblBaselineCombined", 222, 0, 13, 3, "Baseline:", "7")
          .Get("BaselineLabel_GetText")
          .Print("OnPrint_Filter"),
      DBText("lblDBBaselineCombined", 235, 0, 11, 3, "Baseline", "7").Print("OnPrint_Filter"),
      Caption("lblEmgCombined", 247, 0, 8, 3, "EMG:", "7").Get("EmgLabel_GetText").Print("OnPrint_Filter"),
      DBText("lblDBEmgCombined", 255, 0, Right - 255, 3, "EMG", "7").Print("OnPrint_Filter"),
  };
}

// --- summaries

// The combined summary: the patient's whole name, the measurements, the emergency answers, the memos and the
// medical history.
TRows CombinedSummaryRows(TTexts& T)
{
  // The vertical positions build on each other: the name at 0, three rows of measurements from 7
  // to 22, the answers at 24, the memos from 30 and the history at 100. Another row of
  // measurements would need all that follows moved down.
  TRows Rows = {
      Caption("lblFirstMiddleLastNameSummaryCombined", 0, 0, 60, 5, "First, Middle, Last Name", "10B")
          .Get("lblFirstMiddleLastNameCom_GetText"),
      DBText("lblDBFirstMiddleLastNameSummaryCombined", 61, 0, 150, 5, "FirstMiddleLastName", "10"),
  };
  // BP is fifth and so opens the second row at 12.5 mm, where its cell of 66.6 holds the extra
  // text as well. The last three fields are left out, so these measurements have no print
  // handlers.
  AddMeasures(Rows, T, "SummaryCombined", {HR_Low, HR_Average, HR_High, QTc, BP, QRS, PR, QT, R_R, ST},
              {0, 7, 66.6, 4, 5.5, "9", 22, 16, 14});
  struct TAnswer
  {
    // The middle part of the component names; the loop puts "lbl" or "lblDB" before it and the
    // suffix behind it.
    const char* Name;
    const char* Text;
    const char* Handler;
    const char* Print;
    const char* Field;
  };
  const TAnswer Answers[] = {
      {"Emergency", "Emergency:", "lblEmergencyComGetText", "lblEmergencyPrint", "Emergency"},
      {"Ambulance_Ordered", "Ambulance Ordered:", "lblAmbulance_OrderedComGetText", "lblAmbulance_OrderedPrint",
       "Ambulance_Ordered"},
      {"Notify_Physician", "Notify Physician:", "lblNotify_PhysicianComGetText", "lblNotify_PhysicianPrint",
       "Notify_Physician"},
  };
  // Counted on by 66.6 in the loop, the column width of the measurements above, so each answer
  // stands under a column of theirs: 0, 66.6 and 133.2. Caption and value use 36 + 20 = 56 mm of
  // it.
  double X = 0;
  for (const TAnswer& A : Answers) {
    const std::string Name = A.Name;
    Rows.push_back(
        Caption(T("lbl" + Name + "SummaryCombined"), X, 24, 36, 4, A.Text, "9B").Get(A.Handler).Print(A.Print));
    // The captions have a handler each, but the three values share one text handler, which is also
    // the one the ruled form uses for its two contact answers.
    Rows.push_back(
        DBText(T("lblDB" + Name + "SummaryCombined"), X + 36, 24, 20, 4, A.Field, "9").Get("lblDBEmergencyComGetText"));
    X += 66.6;
  }
  // The entries give the frame, the title with its text and handler, and the memo with its field.
  // Their order is the order of the chain, so it is also the order on paper.
  const TMemoItem Memos[] = {
      {"rgnEcgReferralCombined", "lblEcgReferralCombined", "Ecg Referral:", "OnEcg_Referral_GetText",
       "mmoEcgReferralCombined", "Ecg_Referral"},
      {"rgnMedicinesCombined", "lblMedicinesCombined", "Medications:", "OnMedicines_GetText", "mmoMedicinesCombined",
       "Medicines"},
      {"rgnSymptomsCombined", "lblSymptomsCombined", "Symptoms:", "OnSymptoms_GetText", "mmoSymptomsCombined",
       "Symptoms"},
      {"rgnDiagnosisCombined", "lblDiagnosisCombined", "Diagnosis:", "OnDiagnosis_GetText", "mmoDiagnosisCombined",
       "Diagnosis"},
      {"rgnRemarksCombined", "lblRemarksCombined", "Remarks:", "OnRemarks_GetText", "mmoRemarksCombined", "Remarks"}};
  // Five frames at a pitch of 14 from 30 on take the space up to 100, where the medical history is
  // laid out. The returned name is kept because the history has to follow the last frame, whose
  // place depends on how far the memos above it stretch.
  const char* Last = AddMemoChain(Rows, Memos, 30, "", SummaryMemos);
  // The medical history, hidden for Category 2: a caption column and a memo per history field.
  constexpr double Top = 100;
  // The position is just the starting point; After ties the region to the end of the memo chain.
  // The print handler sits on the region, and the rows below join it through In, so the caption
  // and the three history fields belong to one part.
  Rows.push_back(
      Region("rgnMedicalHistoryCombined", 0, Top, Right, 24).F(fStretch).After(Last).Print("shpMedicalHistoryPrint"));
  // Although it belongs to the region, the caption is placed from the top of the band: Top is part
  // of its position.
  Rows.push_back(Caption("lblMedicalHistoryCombined", 1.5, Top + 1, 60, 4.5, "Medical History:", "10B")
                     .Get("lblMedicalHistoryComGetText")
                     .In("rgnMedicalHistoryCombined"));
  // The medications entry shares its title handler with the current medications in the chain above
  // but reads Medicines_Hist. Its component names carry "Hist" to stay distinct from the ones
  // above.
  const TMemoItem History[] = {
      {"rgnAllergiesCombined", "lblAllergiesCombined", "Allergies:", "lblAllergiesComGetText", "mmoAllergiesCombined",
       "Allergies_Hist"},
      {"rgnDiseasesCombined", "lblDiseasesCombined", "Diseases:", "lblDiseasesComGetText", "mmoDiseasesCombined",
       "Diseases_Hist"},
      {"rgnMedicinesHistCombined", "lblMedicinesHistCombined", "Medications:", "OnMedicines_GetText",
       "mmoMedicinesHistCombined", "Medicines_Hist"},
  };
  // Unlike the summary memos, the title stands beside its memo and not above it: both have a top
  // of 0, the title covers 1.5 to 26.5 and the memo starts at 28. The width of Right - 30 brings
  // the memo to 28 + Right - 30 = Right - 2, the frame's own width. Nothing follows this chain, so
  // the returned name is not kept.
  AddMemoChain(Rows, History, Top + 7, "",
               {.Left = 1,
                .Width = Right - 2,
                .Height = 5.5,
                .Pitch = 6,
                .Gap = 0.5,
                .FrameFlags = fStretch | fNoFrame,
                .InRegion = "rgnMedicalHistoryCombined",
                .TitleLeft = 1.5,
                .TitleTop = 0,
                .TitleWidth = 25,
                .TitleFont = "10",
                .AutoSizeTitle = false,
                .MemoLeft = 28,
                .MemoTop = 0,
                .MemoWidth = Right - 30,
                .MemoFont = "10"});
  return Rows;
}

// The condensed header: the patient's boxes, the page and event numbers and the measured parameters of the ECG pages.
TRows CondensedHeaderRows(TTexts& T)
{
  // This header does not share HeaderTop: its names are literals, it has a company line, and its
  // company value comes from another pipeline than the rest, named through From. The top line is
  // filled closely, with the company ending at 162, the fax caption starting at 164 and the page
  // caption at 220.
  TRows Rows = {
      Caption("lblTransactionIDCondensed", 0, 0.5, 22, 4, "Transaction ID:").Get("lblTransactionIDCom_GetText"),
      DBText("lblDBTransactionIDCondensed", 22.5, 0.5, 40, 4, "TransactionID").Print("lblDBTransactionIDComPrint"),
      Caption("CompanyLabel_", 66, 0.5, 16, 4, "Company:", "8B").Get("CompanyLabel_GetText"),
      DBText("CommercialNameDBText_", 82, 0.5, 80, 4, "CompanyName").From("PipelineSCP"),
      Caption("lblFaxNumberCondense", 164, 0.5, 20, 4, "Send Fax To:").Get("OnFaxNumberLabel_GetText"),
      DBText("lblDBFaxNumberCondense", 184, 0.5, 34, 4, "FaxNumber").Print("lblDBFaxNumberPrint"),
      Caption("lblPageNumberCondensed", 220, 0.5, 13, 4.5, "Page:", "10B").Get("OnPageNumber_GetText"),
      SysVar("lblSysPageNumberCondensed", 234, 0.5, Right - 234, 4.5, "PageSet", "10").Get("OnSysPageNumber_GetText"),
      Caption("lblEventNumberCondensed", 220, 6, 13, 4.5, "Event:", "10B").Get("OnEventNumber_GetText"),
      DBText("lblDbEventNumberCondensed", 234, 6, Right - 234, 4.5, "EventNumber", "10B"),
  };
  // The six boxes run from 0 to 207 with 1 mm between them. The seventh, for the date of birth, is
  // not in this table but is added by hand after it, because its value needs a format handler; it
  // starts at 208 to continue the row.
  const TCaptionedBox PatientBoxes[] = {
      {"shpPatientCodeCondensed", "PatientCodeCondensedLabel_", "lblDBPatientCodeCondensed", "Patient Code",
       "User_Code", "PatientCodeCondensedLabel_GetText", 0, 34},
      {"shpPatientIdCondensed", "PatientIdCondensedLabel_", "lblDBPatientIdCondensed", "Patient ID", "PatientID",
       "PatientIdCondensedLabel_GetText", 35, 40},
      {"shpLastNameCondensed", "lblLastNameCondensed", "lblDBLastNameCondensed", "Last Name", "Last_Name",
       "OnLastName_GetText", 76, 48},
      {"shpFirstNameCondensed", "lblFirstNameCondensed", "lblDBFirstNameCondensed", "First Name", "First_Name",
       "OnFirstName_GetText", 125, 40},
      {"shpSexCondensed", "lblSexCondensed", "lblDBSexCondensed", "Gender", "Sex", "OnSex_GetText", 166, 22},
      {"shpAgeCondensed", "lblAgeCondensed", "lblDBAgeCondensed", "Age", "Age", "OnAge_GetText", 189, 18}};
  AddCaptionedBoxes(Rows, PatientBoxes, 11, false);
  // The date of birth closes the row and follows the fitting; the expanding summary takes its width from it.
  Append(Rows, {
                   Shape("shpDateOfBirthCondensed", 208, 11, Right - 208, 10.5),
                   Caption("lblDateOfBirthCondensed", 209, 11.4, 40, 3.5, "DOB", "7").Get("OnDateOfBirth_GetText"),
                   DBText("lblDbDateOfBirthCondensed_", 209, 15.6, Right - 210, 4.8, "Date_Of_Birth", "10B")
                       .Format("lblDbDateOfBirthCondensed_Format"),
               });
  // The measured parameters, on the ECG pages only.
  constexpr const char* Ecg = "OnPrint_MeasuredParametersCondensed";
  // Two frames share one top left corner: the outer one of 13 mm around the whole block and a
  // strip of 4.8 mm for the title. The same print handler goes on the frames, the title and all
  // measurements, so a row added to the block without it would not follow the others.
  Append(Rows, {
                   Shape("shpMeasuredParameters", 0, 22.5, Right, 13).Print(Ecg),
                   Shape("MeasuredParametersShape_", 0, 22.5, Right, 4.8).Print(Ecg),
                   Caption("lblMeasuredParametersCondensed", 1.5, 22.9, 80, 4, "Measured Parameters", "9B")
                       .Get("MeasuredParameterLabel_GetText")
                       .Print(Ecg),
               });
  // Eight items in one row: the last starts at 1.5 + 7 * 33 = 232.5 and its unit ends at 264.5,
  // inside the frame of 266.7. A ninth would start a row at 34.5 and pass the bottom of the frame
  // at 35.5.
  AddMeasures(Rows, T, "Condensed", {HR, HR_Low, HR_High, PR, QRS, QT, QTc, R_R},
              {1.5, 29.5, 33, 8, 5, "8", 13, 8, 11, Ecg, Ecg, Ecg});
  return Rows;
}

// Needs no TTexts, since all names are literals. The memo chain comes first because the closing
// note needs the name of its last frame.
TRows CondensedSummaryRows()
{
  TRows Rows;
  const TMemoItem Memos[] = {{"rgnReferralCondensed", "lblReferralCondensed", "Ecg Referral:", "OnEcg_Referral_GetText",
                              "mmoReferralCondensed", "Ecg_Referral"},
                             {"rgnSymptomsCondensed", "lblSymptomsCondensed", "Symptoms:", "OnSymptoms_GetText",
                              "mmoSymptomsCondensed", "Symptoms"},
                             {"rgnMedicinesCondensed", "lblMedicinesCondensed", "Medications:", "OnMedicines_GetText",
                              "mmoMedicinesCondensed", "Medicines"},
                             {"rgnDiagnosisCondensed", "lblDiagnosisCondensed", "Diagnosis:", "OnDiagnosis_GetText",
                              "mmoDiagnosisCondensed", "Diagnosis"},
                             {"rgnRemarksCondensed", "lblRemarksCondensed", "Remarks:", "OnRemarks_GetText",
                              "mmoRemarksCondensed", "Remarks"}};
  const char* Last = AddMemoChain(Rows, Memos, 0, "", SummaryMemos);
  // The chain takes 5 * 14 = 70 mm as laid out, and the note starts 2 mm below that. After keeps
  // it behind the remarks when the memos grow, and the note can stretch itself.
  Rows.push_back(Row(TKind::Memo, "mmoSuggestionsCondensed", 0, 72, Right, 8,
                     "(Any suggestions made are intended to be helpful but are always subject to the over-riding "
                     "clinical opinion of the responsible healthcare professional)",
                     "8I")
                     .F(fStretch)
                     .After(Last));
  return Rows;
}

// The seven items of the expanding summary, in the order of their indexes, and the signature region. Each region
// holds a title and a memo; the arrangement of a run places, chains and shows them.
TRows ExpandingSummaryRows()
{
  // Other entries may be reworded, but the order is a contract with the arrangement, which knows
  // the items by index. The frame name of the remarks is also compared in the loop below, so
  // renaming it here alone would lose its extra label.
  const TMemoItem Items[] = {
      {"SymptomsExpandingRegion", "lblSymptomsExpanding", "Symptoms:", "OnSymptoms_GetText", "mmoSymptomsExpanding_",
       "Symptoms"},
      {"ReferralExpandingRegion", "lblReferralExpanding", "ECG Referral:", "OnEcg_Referral_GetText",
       "mmoReferralExpanding", "Ecg_Referral"},
      {"DiagnosisExpandingRegion", "lblDiagnosisExpanding", "Diagnosis:", "OnDiagnosis_GetText",
       "mmoDiagnosisExpanding", "Diagnosis"},
      {"MedicinesExpandingRegion", "lblMedicationsExpanding", "Medications:", "OnMedicines_GetText",
       "mmoMedicinesExpanding", "Medicines"},
      {"RemarksExpandingRegion", "lblRemarksExpanding", "Remarks:", "OnRemarks_GetText", "mmoRemarksExpanding",
       "Remarks"},
      {"AllergiesExpandingRegion", "lblAllergiesExpanding", "Allergies:", "lblAllergiesComGetText",
       "mmoAllergiesExpanding", "Allergies_Hist"},
      {"DiseasesExpandingRegion", "lblDiseasesExpanding", "Diseases:", "lblDiseasesComGetText", "mmoDiseasesExpanding",
       "Diseases_Hist"},
  };
  TRows Rows;
  // Runs on through the loop and is used again after it: the regions start at 0.7, 14.7 and so on
  // up to 84.7, and the signature region then takes 98.7.
  double Top = 0.7;
  for (const TMemoItem& I : Items) {
    // Regions start hidden, so one that the arrangement does not show stays off the paper together
    // with the title and memo placed in it.
    Rows.push_back(Region(I.Frame, 0, Top, Right, 13).F(fStretch | fHidden));
    Rows.push_back(
        Caption(I.Title, 0.2, Top + 0.2, Right - 0.4, 5, I.Text, "14B").F(fOpaque).Get(I.Handler).In(I.Frame));
    // The frame is a character pointer; through string_view the text is compared and not the
    // address. The remarks region alone gets this second label, whose text is empty here and is
    // left to its handler.
    if (std::string_view(I.Frame) == "RemarksExpandingRegion")
      Rows.push_back(Caption("lblLongExpandingRemark", 0.2, Top + 4.4, Right - 0.4, 4.5, "", "8I")
                         .F(fOpaque | fWordWrap)
                         .Get("LongCondensedRemarkLabel_GetText")
                         .In(I.Frame));
    // The same text handler is attached to all seven memos. Like the title, the memo is placed
    // from the top of the band and not of its region, which is why Top appears in each position.
    Rows.push_back(DBMemo(I.Memo, 0.5, Top + 6.5, Right - 1, 5, I.Field, "10")
                       .F(fStretch | fCharWrap)
                       .Get("OnExpandingMemo_GetMemo")
                       .In(I.Frame));
    // One millimetre more than the height of a region, so that the regions do not touch as laid
    // out.
    Top += 14;
  }
  // The image is set from the right: it starts at Right - 70 = 196.7 and ends at Right, clear of
  // the signature caption, which ends at 194. With its top offset of 1 and height of 20 it fits
  // the region's 22 mm.
  Append(Rows, {
                   Region("SignatureRegion", 0, Top, Right, 22).F(fNoFrame | fHidden),
                   DBText("Inter_Physician_CodeTitleNames", 0, Top + 1, 170, 5, "Inter_Physician_CodeTitleNames", "10")
                       .F(fWordWrap)
                       .In("SignatureRegion"),
                   Caption("SignatureExpandingLabel", 172, Top + 1, 22, 5, "Signature:", "10B")
                       .Get("PhysicianSignatureLabel_GetText")
                       .In("SignatureRegion"),
                   Row(TKind::DBImage, "Inter_Physician_SignatureExpanding", Right - 70, Top + 1, 70, 20,
                       "Inter_Physician_Signature")
                       .In("SignatureRegion"),
               });
  return Rows;
}

// The clinical notes: the subscriber, then one block a note (its text, the day it was taken and the physician).
void AddClinicalNotes(TBuilder& B)
{
  // The one donor here with a report inside a report. The notes are listed by the child report, so
  // the main report's detail band has no rows and the summary carries the subscriber and the
  // child.
  B.AddReport(Donor("rptCommonClinicalNotes"));
  B.AddBand("rptCommonClinicalNotes", bkDetail, "", 10);
  const TRows Summary = {
      Caption("pplblListOfClinicalNotes", 0, 0, 60, 5, "Clinical notes list:", "12B")
          .Get("pplblListOfClinicalNotesGetText"),
      DBText("lblDBSubscriberNameClinicalNotes", 62, 0.5, 90, 4.5, "First_Name", "10")
          .Get("lblDBSubscriberFirstNameGetText"),
      DBText("lblDBSubscriberAddressClinicalNotes", 154, 0.5, Right - 154, 4.5, "Address1", "10")
          .Get("lblDBSubscriberAddressGetText"),
      Row(TKind::SubReport, "ppSubReportClinicalNotes", 0, 7, Right, 20, "ppChildReport1")
          .From("PipelineClinicNotes")
          .F(fStretch),
  };
  // The summary must be added before the two bands below, because its sub-report row introduces
  // the name "ppChildReport1" that they are added to.
  B.AddRows(*B.AddBand("rptCommonClinicalNotes", bkSummary, "ppCommonClinicalNotesSummary", 30, bDynamic | bNewPage),
            Summary);
  // The title band heads the list once with the captions of the columns; the detail band below
  // uses the same left sides, 0 for the date and 42 for the physician, so the two must be changed
  // together.
  B.AddRows(*B.AddBand("ppChildReport1", bkTitle, "ppClinicalNotesTitleBand", 12),
            TRows{Caption("pplblClinicalNotes", 0, 0, 80, 5, "Clinical Notes:", "10B").Get("pplblClinicalNotesGetText"),
                  Caption("pplblClinicalNotesDateTaken", 0, 6.5, 40, 4, "Date Taken:", "8B")
                      .Get("pplblClinicalNotesDateTakenGetText"),
                  Caption("pplblClinicalNotesSignedByPhys", 42, 6.5, 50, 4, "Interpreting Physician:", "8B")
                      .Get("pplblClinicalNotesSignedByPhysGetText"),
                  Row(TKind::Line, "ppClinicalNotesTitleLine", 0, 11, Right, 0.3)});
  // The last argument names the pipeline for these rows, the same one the sub-report row is given;
  // the other calls in this file leave it out. The closing rule is set after the memo, so it moves
  // down when a long note stretches instead of cutting through the text.
  B.AddRows(*B.AddBand("ppChildReport1", bkDetail, "ppClinicalNotesDetailBand", 12, bDynamic),
            TRows{DBText("ppDBTakenDate", 0, 0.5, 40, 4, "TAKEN_DATE", "8"),
                  DBText("ppDBNoteInterPhysicianCode", 42, 0.5, 50, 4, "Inter_Physician_Code", "8"),
                  DBMemo("ppDBMemoNote", 0, 5, Right, 5, "Note", "9").F(fStretch).Gap(1.5),
                  Row(TKind::Line, "ppClinicalNotesLine", 0, 11, Right, 0.3).After("ppDBMemoNote")},
            "PipelineClinicNotes");
}

} // namespace

void AddOtherDonors(TBuilder& B)
{
  // One object serves all the builders that put names together, and it lives until the last donor
  // has been added.
  TTexts T;
  // The combined-name set: header, footer with its rulers, summary.
  B.AddReport(Donor("rptCommon_Combined"));
  // AddBand's result is used at once and never checked, so it must not be null. The band and its
  // rows are two arguments of one call and may be evaluated in either order; that is harmless
  // because the row builders touch T but not B.
  B.AddRows(*B.AddBand("rptCommon_Combined", bkHeader, "HeaderBandCommon_Combined", 42.6),
            StandardLikeHeader(T, CommonCombinedNames, ReferralRows(T, "CommonCombined")));
  B.AddBand("rptCommon_Combined", bkDetail, "", 10);
  // The rulers reach lowest, to 2.117 + 5.292 = 7.409 mm, which leaves about 1 mm free at the
  // bottom of the band.
  B.AddRows(*B.AddBand("rptCommon_Combined", bkFooter, "FooterBandCommon_Combined", 8.6), CombinedFooterRows());
  B.AddRows(*B.AddBand("rptCommon_Combined", bkSummary, "SummaryBandCommon_Combined", 40, bDynamic | bNewPage),
            CombinedSummaryRows(T));

  B.AddReport(Donor("rptCommon3"));
  // The headers built by StandardLikeHeader all get 42.6 mm; their lowest visible part is the
  // signature frame, which ends at 23.5 + 18.5 = 42.
  B.AddRows(*B.AddBand("rptCommon3", bkHeader, "HeaderBandCommon3", 42.6),
            StandardLikeHeader(T, Common3Names, MedicalInformationRows(T)));
  B.AddBand("rptCommon3", bkDetail, "", 10);

  B.AddReport(Donor("rptCommon4"));
  B.AddRows(*B.AddBand("rptCommon4", bkHeader, "HeaderBandCommon4", 42.6),
            StandardLikeHeader(T, Common4Names, CompactRows(T, "Com4")));
  B.AddBand("rptCommon4", bkDetail, "", 10);

  B.AddReport(Donor("rptCommon4_Combined"));
  // Passes the suffix to CompactRows a second time, next to the one inside the names. The two must
  // agree, or the lower part would be named unlike the rest of this header.
  B.AddRows(*B.AddBand("rptCommon4_Combined", bkHeader, "HeaderBandCommon4Combined", 42.6),
            StandardLikeHeader(T, Common4CombinedNames, CompactRows(T, "Common4Combined")));
  B.AddBand("rptCommon4_Combined", bkDetail, "", 10);

  B.AddReport(Donor("rptCommonDorvesh"));
  B.AddRows(*B.AddBand("rptCommonDorvesh", bkHeader, "HeaderBandCommonDorvesh", 42.6), DorveshHeader(T, DorveshNames));
  B.AddBand("rptCommonDorvesh", bkDetail, "", 10);

  B.AddReport(Donor("rptCommonDorvesh_Combined"));
  // Same rows and height as the plain ruled form; only the names and the patient's name pair
  // differ, so a change in DorveshHeader reaches both donors.
  B.AddRows(*B.AddBand("rptCommonDorvesh_Combined", bkHeader, "HeaderBandCommonDorvesh_Combined", 42.6),
            DorveshHeader(T, DorveshCombinedNames));
  B.AddBand("rptCommonDorvesh_Combined", bkDetail, "", 10);

  B.AddReport(Donor("rptCondensed_"));
  // Lower than the other headers and dynamic: the measured parameters that end at 35.5 mm are not
  // wanted on all pages, and they are the last thing in the band.
  B.AddRows(*B.AddBand("rptCondensed_", bkHeader, "CondensedHeader", 36, bDynamic), CondensedHeaderRows(T));
  B.AddBand("rptCondensed_", bkDetail, "", 10);
  B.AddBand("rptCondensed_", bkFooter, "", 8.2);
  B.AddRows(*B.AddBand("rptCondensed_", bkSummary, "SummaryCondensed", 20, bDynamic | bNewPage),
            CondensedSummaryRows());

  // Only the summary of this donor has rows. Its header, detail and footer are added as nameless
  // bands with a height and nothing in them.
  B.AddReport(Donor("rptExpanding_"));
  B.AddBand("rptExpanding_", bkHeader, "", 10);
  B.AddBand("rptExpanding_", bkDetail, "", 10);
  B.AddBand("rptExpanding_", bkFooter, "", 8.2);
  B.AddRows(*B.AddBand("rptExpanding_", bkSummary, "ExpandingSummaryBand_", 20, bDynamic | bNewPage),
            ExpandingSummaryRows());

  AddClinicalNotes(B);
}

} // namespace tpl
