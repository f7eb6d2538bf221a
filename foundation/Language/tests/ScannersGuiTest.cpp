/*
 * Runs the language scanners over a fresh TTestForm and checks the files, properties and events
 * that result. TLangScan moves texts between a language file and the form, with a set of modes
 * naming the sides to read and to write; the other scanners record native texts, restore them,
 * mirror positions or set the reading direction, and are started through Execute. Expected files
 * rest on the walk order of the form: a section already in that order stays untouched, while
 * another order leads to a rewrite with a backup and a log.
 */
#include "LanguageFixtures.h"

#include "LangScaner.h"
#include "PropScaner.h"

#include "controls/ModalSeam.h"
#include "os/OsLocale.h"
#include "rtl/DateUtils.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace langtest;

namespace {

// The section a fresh TTestForm writes, in walk order.
const std::string WalkOrderSection = "[Form1]\r\n"
                                     "Form1.Button1.Caption=OK\r\n"
                                     "Form1.Button1.Hint=Press\r\n"
                                     "Form1.Label2.Caption=Name\r\n"
                                     "Form1.Memo1.Lines=line 1#13#10line 2#13#10\r\n"
                                     "Form1.List1.Columns.0.Caption=First\r\n"
                                     "Form1.List1.Columns.1.Caption=Second\r\n"
                                     "Form1.Form1/List1.List1.TSubHolder.Items.0.Caption=Deep\r\n"
                                     "Form1.Caption=Main\r\n"
                                     "\r\n";

// All four together put the file's texts into the properties and add the properties that the file
// lacks to it in the same run.
const TLangClassExploreModes AllModes{elReadFile, elReadProp, elWriteFile, elWriteProp};

// An exclude list is required, and a null one raises an exception, so tests that exclude nothing
// pass this.
const TStringList NoPaths;

void RunScan(TLangScan& Scanner, TForm& Form, const std::string& FileName, TLangClassExploreModes Modes)
{
  Scanner.ScanLanguage(&Form, &NoPaths, nullptr, &TranslatablePropertyKinds(), nullptr, FileName, Modes);
}

// Records what a walk reports, in order.
class TRecordingScan : public TCustomScan
{
  ORVAN_CLASS(TRecordingScan, TCustomScan)
  TRecordingScan() = default;
  void IncludeParent(TObject*, TObject*, const std::string& Name, const std::string& Path) override
  {
    Log += "parent " + Name + "(" + Path + ") ";
  }
  void IncludeProp(TObject& Obj, PPropInfo PropInfo, const std::string& Path) override
  {
    // Calling the base keeps its own handling of the property; the override only adds to the log.
    TCustomScan::IncludeProp(Obj, PropInfo, Path);
    Log += "prop " + Path + " ";
  }
  std::string Log;
};

} // namespace

TEST(Scanners, NativeValuesFollowTheWalkWithFlatComponentPaths)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TPropsToNative Scan;
  // The second argument holds paths to leave out and the last one paths to include. With both
  // null, the translatable kinds and the default exclusions decide alone.
  Scan.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), nullptr);
  EXPECT_EQ(Joined(Scan.NativeValues), NativeLinesOfTestForm());
}

TEST(Scanners, ParentsAreReportedOnceBeforeTheirFirstIncludedProperty)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TRecordingScan Scan;
  TStringList Only;
  Only.Add("Form1.Button1.Caption");
  Only.Add("Form1.Button1.Hint");
  Only.Add("Form1.Caption");
  int Events = 0;
  Scan.OnScanIncludeProp = [&](TObject*, TObject&, PPropInfo, const std::string&) { ++Events; };
  // No translatable kinds are given here, so the three listed paths alone decide what is included.
  Scan.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, nullptr, &Only);
  // Parents follow the visual nesting while paths follow ownership: Panel1 is reported on the way
  // to Button1 although none of its own properties is included. Form1 is not reported again when
  // its caption comes up at the end.
  EXPECT_EQ(Scan.Log, "parent Form1(Form1) parent Panel1(Form1.Panel1) parent Button1(Form1.Button1) "
                      "prop Form1.Button1.Caption prop Form1.Button1.Hint prop Form1.Caption ");
  EXPECT_EQ(Events, 3);
}

TEST(Scanners, LocalListsIncludeAndExcludePaths)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TStringList Exclude, Include;
  Exclude.Add("Form1.Button1.Hint");
  Exclude.Add("Form1.List1.Columns.1.Caption");
  Include.Add("Form1.Panel1.Caption"); // excluded kind for panels: never walked
  Include.Add("Form1.Label1.Hint");    // excluded by default for labels: the local list does not help
  TPropsToNative Scan;
  Scan.Execute(Form.get(), &Exclude, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), &Include);
  // Next to a table of kinds, the include list does not narrow this scan: the default properties
  // all come, less the two excluded paths. Neither of the two paths to include appears, because
  // the default exclusions go first.
  EXPECT_EQ(Joined(Scan.NativeValues), "Form1.Button1.Caption=OK|Form1.Label1.Caption=|Form1.Label2.Caption=Name|"
                                       "Form1.Memo1.Hint=|Form1.Memo1.Lines=line 1\r\nline 2\r\n|"
                                       "Form1.List1.Columns.0.Caption=First|"
                                       "Form1.Form1/List1.List1.TSubHolder.Items.0.Caption=Deep|Form1.Caption=Main|");
}

TEST(Scanners, CollectionItemPathPrefix)
{
  struct TCase
  {
    const char* Path;
    const char* Expected;
  };
  // The last step of the path is dropped, and each step left is written as its whole path from the
  // root, with slashes inside and dots between. A.B.C.D keeps three steps, which become A, A/B and
  // A/B/C; a single step leaves nothing. The nested column's path starts in the same manner, with
  // Form1.Form1/List1.
  const TCase Cases[] = {
      {"Form1", ""}, {"Form1.LV1", "Form1"}, {"Form1.LV1.Sub", "Form1.Form1/LV1"}, {"A.B.C.D", "A.A/B.A/B/C"}};
  for (const TCase& C : Cases)
    EXPECT_EQ(CollectionItemPathPrefix(C.Path), C.Expected) << C.Path;
}

TEST(Scanners, WritingANewLanguageFileNeedsNoBackup)
{
  const std::string Folder = orvantest::MakeTempFolder();
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  // The name comes without an extension; the scan adds .lng.
  RunScan(Scan, *Form, Folder + "/de", {elReadProp, elWriteFile});
  // A newly written file starts with the byte-order mark. Label1.Caption and Memo1.Hint are empty
  // and get no line.
  EXPECT_EQ(ReadRaw(Folder + "/de.lng"), Bom + WalkOrderSection);
  EXPECT_FALSE(FileExists(Folder + "/de.~ln"));
  EXPECT_FALSE(FileExists(Folder + "/de.log")) << "nothing was added while reading properties only";
}

TEST(Scanners, SectionInWalkOrderIsReadWithoutRewrite)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, WalkOrderSection);
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  RunScan(Scan, *Form, Name, AllModes);
  // Changed() tells of the file and PropChanged of the form. Order and texts already agree, so
  // neither is set.
  EXPECT_FALSE(Scan.Changed());
  EXPECT_FALSE(Scan.PropChanged);
  EXPECT_EQ(ReadRaw(Name), WalkOrderSection) << "untouched: no byte-order mark added";
  EXPECT_FALSE(FileExists(LanguageBackupFileName(Name)));
}

// A property whose text is empty takes its line when that line is the next in walk order (as in a file the scanner
// wrote), so a translation of an empty caption is read and kept; out of walk order it is not searched for.
TEST(Scanners, AnEmptyTextTakesItsLineInWalkOrderOnly)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  std::string Section = WalkOrderSection;
  const std::string Hint = "Form1.Button1.Hint=Press\r\n";
  // Right after the button's hint is where the walk reaches Label1.Caption, so this line is the
  // next one when its turn comes.
  Section.insert(Section.find(Hint) + Hint.size(), "Form1.Label1.Caption=Hallo\r\n");
  WriteRaw(Name, Section);
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  RunScan(Scan, *Form, Name, AllModes);
  EXPECT_EQ(Form->Label1->Caption(), "Hallo");
  // The label did change, but the file already agrees with the walk and needs no rewrite.
  EXPECT_FALSE(Scan.Changed());
  EXPECT_EQ(ReadRaw(Name), Section);

  // With no lines left an empty text changes nothing: the file is not rewritten for it.
  std::string NoCaption = WalkOrderSection;
  NoCaption.erase(NoCaption.find("Form1.Caption=Main\r\n"), std::string("Form1.Caption=Main\r\n").size());
  WriteRaw(Name, NoCaption);
  TObjectPtr<TTestForm> Other = CreateForm<TTestForm>(nullptr);
  // The form's caption is the last property walked and its line has just been removed, so the scan
  // arrives here with an empty text and no lines left.
  Other->SetCaption("");
  TLangScan Again;
  RunScan(Again, *Other, Name, AllModes);
  EXPECT_FALSE(Again.Changed());
  EXPECT_EQ(ReadRaw(Name), NoCaption);
}

TEST(Scanners, TranslationIsReadIntoTheProperties)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  // Line ends inside a value are written as #13#10, which keeps the memo's text on a single line
  // of the file; reading turns them back into real ones.
  WriteRaw(Name, "[Form1]\r\nForm1.Button1.Caption=Gut\r\nForm1.Memo1.Lines=Zeile 1#13#10Zeile 2#13#10\r\n"
                 "Form1.List1.Columns.1.Caption=Zweite\r\nForm1.Caption=Haupt\r\n");
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  // Makes the scan record each text before the translation replaces it, which the last check of
  // this test relies on.
  Scan.NativeUpdate = true;
  RunScan(Scan, *Form, Name, {elReadFile, elWriteProp});
  EXPECT_TRUE(Scan.PropChanged);
  EXPECT_EQ(Form->Button1->Caption(), "Gut");
  // The section has no line for the hint, and a property without a translation keeps its text.
  EXPECT_EQ(Form->Button1->Hint(), "Press");
  EXPECT_EQ(Form->Memo1->Lines().Text(), "Zeile 1\r\nZeile 2\r\n");
  EXPECT_EQ(static_cast<TTestColumn*>(Form->List1->Columns.Items(1))->Caption, "Zweite");
  EXPECT_EQ(Form->Caption(), "Haupt");
  EXPECT_EQ(Joined(Scan.NativeValues), NativeLinesOfTestForm()) << "native values are those before translation";
}

TEST(Scanners, SectionInAnotherOrderIsRewrittenInWalkOrderWithBackupAndLog)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  // Besides lacking lines, the section starts with the caption that the walk reaches last, names a
  // component that does not exist, and has a line for the empty Label1.Caption out of its place.
  // The section of another form must come through unharmed.
  const std::string Old = "[Other]\r\nOther.X.Caption=kept\r\n\r\n"
                          "[Form1]\r\nForm1.Caption=Main\r\nForm1.Button1.Caption=OK\r\n"
                          "Form1.Gone.Caption=Old\r\nForm1.Label1.Caption=ghost\r\n";
  WriteRaw(Name, Old);
  const TDateTime Moment = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  // The log's headings carry the date and time, so the clock is held still to make them
  // predictable. It has to be released after the run, since later tests would otherwise see the
  // same moment.
  SetNowFunction([Moment] { return Moment; });
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  RunScan(Scan, *Form, Name, AllModes);
  SetNowFunction(nullptr);

  EXPECT_TRUE(Scan.Changed());
  EXPECT_EQ(Form->Label1->Caption(), "") << "an empty caption is not read";
  EXPECT_EQ(ReadRaw(Name), Bom + "[Other]\r\nOther.X.Caption=kept\r\n\r\n" + WalkOrderSection);
  // The backup holds the old bytes exactly, still without a byte-order mark.
  EXPECT_EQ(ReadRaw(LanguageBackupFileName(Name)), Old);
  const std::string Stamp = DateTimeToStr(Moment, OsRegionalFormatSettings());
  // Added are the properties that had no line, deleted the lines that no property took. The
  // label's line counts as deleted although the label exists, because its empty caption did not
  // look for it. Form1.Caption and Form1.Button1.Caption were found and are in neither list.
  EXPECT_EQ(ReadRaw(LanguageLogFileName(Name)),
            Bom + "[Form1 Added properties " + Stamp +
                "]\r\n"
                "Form1.Button1.Hint=Press\r\nForm1.Label2.Caption=Name\r\n"
                "Form1.Memo1.Lines=line 1#13#10line 2#13#10\r\nForm1.List1.Columns.0.Caption=First\r\n"
                "Form1.List1.Columns.1.Caption=Second\r\n"
                "Form1.Form1/List1.List1.TSubHolder.Items.0.Caption=Deep\r\n\r\n"
                "[Form1 Deleted properties " +
                Stamp + "]\r\nForm1.Gone.Caption=Old\r\nForm1.Label1.Caption=ghost\r\n\r\n");
}

TEST(Scanners, ValueByValueWritingKeepsLinesOfNoProperty)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[Form1]\r\nForm1.Gone.Caption=Old\r\nForm1.Caption=Haupt\r\n");
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  // Values are now set one by one in the existing section, so a line that belongs to no property
  // stays; rewriting the whole section would drop it.
  Scan.FastWriteSection = false;
  RunScan(Scan, *Form, Name, {elReadFile, elReadProp, elWriteFile});
  TIniFile32 Ini(Name);
  EXPECT_EQ(Ini.ReadString("Form1", "Form1.Gone.Caption", ""), "Old");
  // Without elWriteProp the translation never reaches the form, so the form's own text replaces
  // Haupt in the file.
  EXPECT_EQ(Ini.ReadString("Form1", "Form1.Caption", ""), "Main") << "the property's text is written";
  EXPECT_EQ(Ini.ReadString("Form1", "Form1.Button1.Caption", ""), "OK");
}

TEST(Scanners, EventsRenameSectionsAndIdentsAndChangeValues)
{
  const std::string Name = orvantest::MakeTempFolder() + "/de.lng";
  WriteRaw(Name, "[MainForm]\r\nMainForm.Button1.Caption=Los\r\nForm1.Caption=Haupt\r\n");
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  std::vector<int32_t> SectionAttempts;
  // Attempts count from 1 and go on while TryAgain is set. The first asks again under the same
  // name and fails; the second supplies MainForm, which exists, so there is no third.
  Scan.SectionNotFound = [&](TObject*, std::string& Section, int32_t Attempt, bool& TryAgain) {
    SectionAttempts.push_back(Attempt);
    if (Attempt == 2)
      Section = "MainForm";
    TryAgain = true;
  };
  Scan.IdentNotFound = [](TObject*, std::string& Ident, int32_t Attempt, bool& TryAgain) {
    // Other idents leave TryAgain as it was passed, which ends the search for them. Form1.Caption
    // needs no new name, since it stands under that ident in the renamed section.
    if (Ident == "Form1.Button1.Caption" && Attempt == 1) {
      Ident = "MainForm.Button1.Caption";
      TryAgain = true;
    }
  };
  // Called with the text on its way from the file to the property, which the handler may still
  // alter: Haupt arrives as Haupt!
  Scan.OnPropChange = [](TObject*, TObject*, const std::string& Ident, std::string& Value) {
    if (Ident == "Form1.Caption")
      Value += "!";
  };
  RunScan(Scan, *Form, Name, {elReadFile, elWriteProp});
  EXPECT_EQ(SectionAttempts, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Form->Button1->Caption(), "Los");
  EXPECT_EQ(Form->Caption(), "Haupt!");
}

TEST(Scanners, InvalidParametersRaise)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  TIniFile32 Ini("");
  struct TCase
  {
    TComponent* Component;
    const TStrings* Exclude;
    TIniFile32* File;
    TLangClassExploreModes Modes;
  };
  // Each case lacks one thing: the component, the exclude list, the file to read from, the file to
  // write to.
  const TCase Cases[] = {{nullptr, &NoPaths, &Ini, AllModes},
                         {Form.get(), nullptr, &Ini, AllModes},
                         {Form.get(), &NoPaths, nullptr, {elReadFile, elWriteProp}},
                         {Form.get(), &NoPaths, nullptr, {elReadProp, elWriteFile}}};
  for (const TCase& C : Cases) {
    try {
      Scan.UpdateLanguage(C.Component, C.Exclude, nullptr, nullptr, nullptr, C.File, C.Modes);
      ADD_FAILURE() << "no exception";
    } catch (const LanguageException& E) {
      EXPECT_EQ(E.Message(), "Language invalid parameter...");
    }
  }
  // Neither mode that touches the file is set, so a null file is accepted.
  EXPECT_NO_THROW(Scan.UpdateLanguage(Form.get(), &NoPaths, nullptr, nullptr, nullptr, nullptr, {elWriteProp}));
}

// A backup that could not be made used to be followed by copying whatever old backup lay there over the language
// file; now only a backup made by the same run is copied back.
TEST(Scanners, FailedBackupIsShownAndLeavesTheFileAlone)
{
  const std::string Folder = orvantest::MakeTempFolder();
  const std::string Name = Folder + "/de.lng";
  WriteRaw(Name, "[Form1]\r\nForm1.Caption=Haupt\r\n");
  ASSERT_TRUE(CreateDir(Folder + "/de.~ln")); // the backup cannot be written
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TLangScan Scan;
  TModalScript Script;
  // Answers the message box in advance, so the run does not wait for a user; the script also keeps
  // the text shown.
  Script.PressResult(mrOk);
  EXPECT_NO_THROW(RunScan(Scan, *Form, Name, AllModes));
  ASSERT_EQ(Script.Shown().size(), 1u);
  EXPECT_EQ(Script.Shown()[0].Text, "Can not backup file " + Name + "\r\n");
  // The file lacks most of the form's properties and would have been rewritten, but without a
  // backup nothing is written.
  EXPECT_EQ(ReadRaw(Name), "[Form1]\r\nForm1.Caption=Haupt\r\n");
  EXPECT_EQ(Form->Caption(), "Haupt") << "the properties were read all the same";
}

TEST(Scanners, NativeValuesAreRestored)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TPropsToNative Record;
  Record.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), nullptr);
  Form->Button1->SetCaption("Changed");
  Form->Memo1->Lines().Clear();
  Form->SetCaption("Other");

  TNativeToSingleProp Single;
  Single.NativeValues.Assign(Record.NativeValues);
  TStringList Only;
  Only.Add("Form1.Caption");
  // This scan is narrowed by its list: the button keeps "Changed" even though its caption is of a
  // translatable kind and has a recorded value.
  Single.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), &Only);
  EXPECT_TRUE(Single.Changed());
  EXPECT_EQ(Form->Caption(), "Main");
  EXPECT_EQ(Form->Button1->Caption(), "Changed");

  TNativeToProps All;
  All.NativeValues.Assign(Record.NativeValues);
  All.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), nullptr);
  EXPECT_TRUE(All.Changed());
  EXPECT_EQ(Form->Button1->Caption(), "OK");
  EXPECT_EQ(Form->Memo1->Lines().Text(), "line 1\r\nline 2\r\n");

  // The form already holds the recorded texts, so this run writes nothing. Changed() reports real
  // differences, not the mere fact of a run.
  TNativeToProps Again;
  Again.NativeValues.Assign(Record.NativeValues);
  Again.Execute(Form.get(), nullptr, LanguageExcludedTypeKinds, nullptr, &TranslatablePropertyKinds(), nullptr);
  EXPECT_FALSE(Again.Changed());
}

TEST(Scanners, TurningOverTwiceRestoresPositionsAndAlignment)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  // An aligned control is turned over by swapping its side, not by computing a new left.
  Form->Memo1->SetAlign(alLeft);
  Form->Memo1->SetWidth(50);
  const int32_t FormLeft = Form->Left(), PanelLeft = Form->Panel1->Left(), ButtonLeft = Form->Button1->Left();
  TTurnOverScan Scan;
  Scan.Execute(Form.get(), nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(Form->Memo1->Align(), alRight);
  EXPECT_EQ(Form->Button1->Left(), 200 - 20 - 75) << "parent is not the owner";
  // A control placed directly on the form has 8 more taken off than one inside a panel: 400 - 10 -
  // 200 is 190, and the result is 182.
  EXPECT_EQ(Form->Panel1->Left(), 400 - 10 - 200 - 8) << "parent is the owner";
  EXPECT_EQ(Form->Left(), Screen->Width() - FormLeft - 400) << "no parent";
  // The same step undoes itself: the button at 105 goes to 200 - 105 - 75 = 20, and the panel at
  // 182 to 400 - 182 - 200 - 8 = 10.
  Scan.Execute(Form.get(), nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(Form->Memo1->Align(), alLeft);
  EXPECT_EQ(Form->Button1->Left(), ButtonLeft);
  EXPECT_EQ(Form->Panel1->Left(), PanelLeft);
  EXPECT_EQ(Form->Left(), FormLeft);
}

TEST(Scanners, AlignmentScanSetsReadingDirection)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  // Already a right-to-left mode, so the scan must keep it and not replace it with plain
  // bdRightToLeft.
  Form->Label2->SetBiDiMode(bdRightToLeftNoAlign);
  TAlignmentScan ToRight(true);
  ToRight.Execute(Form.get(), nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(Form->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(Form->Button1->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(Form->Label2->BiDiMode(), bdRightToLeftNoAlign) << "only the other of the two changes";
  // The list is no control and has no reading direction; its Boolean property is set instead.
  EXPECT_TRUE(Form->List1->Hebrew);
  TAlignmentScan ToLeft(false);
  ToLeft.Execute(Form.get(), nullptr, {}, nullptr, nullptr, nullptr);
  EXPECT_EQ(Form->Button1->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(Form->List1->Hebrew);
}

TEST(Scanners, PropertyValuesAsTextAndFailedWrites)
{
  TObjectPtr<TTestForm> Form = CreateForm<TTestForm>(nullptr);
  TPropExplore E;
  const PPropInfo Left = GetPropInfo(Form->Button1, "Left");
  const PPropInfo Align = GetPropInfo(Form->Button1, "Align");
  EXPECT_EQ(TPropExplore::GetPropValue(*Form->Button1, Left), "20");
  EXPECT_EQ(TPropExplore::GetPropValue(*Form->Button1, Align), "alNone");
  // A number reads as decimal text and an enumeration as its value's name, while an object
  // property such as a collection reads as empty text.
  EXPECT_EQ(TPropExplore::GetPropValue(*Form->List1, GetPropInfo(Form->List1, "Columns")), "");
  EXPECT_FALSE(E.SetPropValue(*Form->Button1, Left, "20")) << "the same value is not written";
  EXPECT_TRUE(E.SetPropValue(*Form->Button1, Left, "33"));
  // Updated() records a write that succeeded and Changed() one that failed, so the two have to be
  // read separately here.
  EXPECT_TRUE(E.Updated());
  EXPECT_EQ(Form->Button1->Left(), 33);
  EXPECT_FALSE(E.Changed());
  // No value of the enumeration has this name, so the conversion fails, the call returns false and
  // Align keeps its value.
  EXPECT_FALSE(E.SetPropValue(*Form->Button1, Align, "alSideways"));
  EXPECT_TRUE(E.Changed()) << "a failed write is flagged, not raised";
  EXPECT_EQ(Form->Button1->Align(), alNone);
  // Text that is no number fails in the same way, and Left keeps the 33 of the last write that
  // succeeded.
  EXPECT_FALSE(E.SetPropValue(*Form->Button1, Left, "twelve"));
  EXPECT_EQ(Form->Button1->Left(), 33);
}
