#pragma once
// The program's identity and folders, the settings and log files, the fixed date and number formats, and the scaling
// formulas of the ECG graphs.
//
// Folders end in "/" where named "...Folder"/"...Dir". The data folder is $XDG_DATA_HOME + "/Castrelo/" + program key
// (TWin::GetCommonAppDataPath) while TWin::IsWindows7 holds, else the program's folder.
//
// Errors: folder creation failures raise EInOutError "Cannot create folder \"<folder>\". <reason>"; GetFileSize_
// raises after its retries with the context lines "At: ResetFile_" or "At: GetFileSize_"; AduFromResolution raises
// Exception "Invalid amplitude range"; CalcBaseY raises EZeroDivide for a zero range. WriteLogLine never raises.

#include "data/DataSet.h"
#include "rtl/DateUtils.h"
#include "rtl/Format.h"
#include "rtl/IniFiles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Identity.
std::string GetProductTitle(); // "Orvan Report Viewer"
std::string GetProgramKey();   // "OrvanReportViewer"
// GetOwnModuleFileName without folder and extension.
std::string GetOwnModuleName();

// Folders and file names.
// The user's temporary folder: "orvan-user-<uid>/" in $TMPDIR (else /tmp, which every user shares), the user's own
// with mode 0700: created when missing, its mode set when it differs. When that name belongs to another user or is no
// folder (a link, a file), the run uses a private folder "orvan-user-<uid>-XXXXXX/" beside it instead, made once
// (mkdtemp), logged, locked while the run lasts, and removed with what it holds when the program ends. Raises
// EInOutError "Cannot create folder ..." when neither can be made.
std::string GetUserTempFolder();
// Calls Clean (which must not raise) with the user's temporary folder when it exists and with each private folder of
// a run beside it ("orvan-user-<uid>-*/", also those of runs that were killed), then removes each such private folder
// that is left empty and that no running program holds. Only this user's folders are touched, nothing is followed
// through a link and nothing is created. Failures are ignored.
void CleanUserTempFolders(const std::function<void(const std::string& Folder)>& Clean);
// Removes the folders of this user's in $TMPDIR whose names start with NamePrefix, with everything in them: links and
// what belongs to other users are left alone, and nothing is followed through a link. Failures are ignored.
void RemoveUserTempFolders(const std::string& NamePrefix);
std::string GetCompanyTempFolder(); // GetUserTempFolder + "Castrelo/"
std::string GetTempFolder();        // GetCompanyTempFolder + program key + "/"; nothing below the user's is created
std::string GetCompanyDataFolder();
// The data folder without a trailing "/" (the program folder with its "/" below major version 6); created with all
// missing parents on every call.
std::string GetDataFolderPath();
std::string GetDataFolder();
std::string GetLogsFolder(); // GetDataFolder + "Logs/", created
std::string GetLogFileName(const std::string& Name);
std::string GetAppLogFileName();
// Folder + FileName without folder and extension + Ext.
std::string MakeFolderFileName(const std::string& Folder, const std::string& FileName, const std::string& Ext);
std::string MakeIniFileName(const std::string& Folder, const std::string& FileName);
std::string GetIniFileName(const std::string& FileName); // the settings file of a program file
std::string GetAppIniFileName();
std::string GetExeFolder();
std::string GetExeDir();

// Files.
// Creates Folder with all missing parents when it is not empty and does not exist.
void EnsureDirectory(const std::string& Folder);
// Creates the file holding FF FE when it does not exist and its (trimmed) name has a folder part; the folder is
// created when missing. An existing file is never touched.
void CreateBomFile(const std::string& FileName);
// CreateBomFile, then the ini file object on it; the caller owns the result.
std::unique_ptr<TIniFile> OpenIniFileCreating(const std::string& FileName);
// The entry read as an integer other than 0; Default when an argument is empty, the entry is missing or it is not an
// integer. The file is not created.
bool ReadIniBool(const std::string& FileName, const std::string& Section, const std::string& Ident, bool Default);
// Size in bytes (at most 2147483647); -1 when the file does not exist. Opening and measuring are each tried three
// times with Sleep(1000) (rtl/System.h) after the first two failures.
int32_t GetFileSize_(const std::string& FileName);

// The log file: UTF-16LE with FF FE, lines "DD/MM/YYYY HH:MM:SS: text" + CR LF, rotated to FileName + ".bak" above
// LogRotationLimit bytes.
constexpr int64_t LogRotationLimit = 10485760;
void PrepareLogFile(const std::string& FileName);
// Appends one line stamped with Now() (rtl/DateUtils.h); nothing when FileName or Text is empty or FileName has no
// folder part. Every failure is swallowed.
void WriteLogLine(const std::string& FileName, const std::string& Text, bool WithTime = true);

// True when the dataset is in browse state (neither editing nor inserting nor inactive).
bool IsDataSetBrowsing(const TDataSet& DataSet);

// Allocates Size uninitialised bytes (nullptr for 0) and stores the address in Buffer; the caller frees it with
// std::free. A negative size or a failed allocation raises EOutOfMemory.
void* AllocateBuffer(void*& Buffer, int32_t Size);

// Fixed texts.
// '.', ',', '/', ':', short date DD"/"MM"/"YYYY, short time HH":"MM":"SS; built at start-up, read-only afterwards.
const TFormatSettings& FixedFormatSettings();
// "DD/MM/YYYY HH:MM:SS" under every locale; a failure gets "\rAt DateTimeToStdStr()" appended and is raised again.
std::string DateTimeToStdStr(TDateTime Value);
std::string FormatLogTime(TDateTime Value);

// Scaling formulas; Bits counts modulo 32.
double AduFromResolution(int32_t Bits, double Range); // (2^Bits - 1) / Range
double CalcBaseY(int32_t Bits, double Range);         // 2^Bits / Range
double CalcBaseX(int32_t SamplesPerSecond);           // SamplesPerSecond * 10 / 25
