/*
 * Checks the library's small helpers one by one: memory blocks, the per-user temporary folder,
 * path names, the module's own path, raising a message item, and the lead name tables. Some tests
 * change the environment or the working directory of the whole process and put them back, because
 * later code depends on both.
 */
#include "utLibConsts.h"
#include "utLibUtils.h"

#include "utExceptions.h"

#include "os/OsApi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

TEST(LibHelpers, MemoryBlocks)
{
  void* Block = nullptr;
  // The block comes back through the argument and as the result. EXPECT_EQ compares after the
  // call, so it sees the new value of Block.
  EXPECT_EQ(GetMemBlock(Block, 16), Block);
  ASSERT_NE(Block, nullptr);
  std::free(Block);
  // The deleter frees the block even when the assertion below leaves the test early.
  const std::unique_ptr<uint8_t, decltype(&std::free)> Zeroed(static_cast<uint8_t*>(AllocMemBlock(64)), &std::free);
  ASSERT_NE(Zeroed, nullptr);
  for (int I = 0; I < 64; ++I)
    EXPECT_EQ(Zeroed.get()[I], 0);
  // Zero bytes give a null pointer without an error, while a negative size throws.
  EXPECT_EQ(AllocMemBlock(0), nullptr);
  EXPECT_THROW(AllocMemBlock(-1), EOutOfMemory);
  EXPECT_THROW(GetMemBlock(Block, -1), EOutOfMemory);
}

// The folder is the user's own one inside $TMPDIR, which every user may share.
TEST(LibHelpers, TheTemporaryFolderEndsInOneDelimiter)
{
  const char* Saved = std::getenv("TMPDIR");
  // Copied, because the pointer from getenv may become invalid once setenv runs.
  const std::string Keep = Saved != nullptr ? Saved : "";
  const std::string Base = Keep + "/x";
  std::filesystem::create_directories(Base + "/y");
  // For user id 1000 this is "orvan-user-1000/".
  const std::string Own = "orvan-user-" + std::to_string(geteuid()) + "/";
  // Delimiters at the end shrink to one, but a doubled one inside the path stays as it is.
  const struct
  {
    std::string Env;
    std::string Dir;
  } Cases[] = {{Base + "/y", Base + "/y/" + Own},
               {Base + "/y/", Base + "/y/" + Own},
               {Base + "/y//", Base + "/y/" + Own},
               {Base + "//y", Base + "//y/" + Own},
               {Base, Base + "/" + Own}};
  for (const auto& C : Cases) {
    setenv("TMPDIR", C.Env.c_str(), 1);
    EXPECT_EQ(GetTempDirectory(), C.Dir) << C.Env;
    EXPECT_TRUE(std::filesystem::is_directory(C.Dir)) << C.Env;
  }
  setenv("TMPDIR", Keep.c_str(), 1);
}

TEST(LibHelpers, LongPathNamesOfExistingAndMissingPaths)
{
  const std::string Dir = GetTempDirectory();
  EXPECT_EQ(ToLongPathName(Dir), Dir);
  // A missing path gives an empty text, not an exception.
  EXPECT_EQ(ToLongPathName(Dir + "missing.file"), "");
  EXPECT_EQ(ToLongPathName(""), "");
}

TEST(LibHelpers, TheModulePathIsTheFileTheCodeRunsIn)
{
  EXPECT_EQ(GetModulePath(), OsProgramFileName()) << "linked into a program, the program's file";

  // Loaded as a shared object by a relative name, the shared object's absolute path.
  const std::filesystem::path Probe = ORVAN_MODULE_PROBE;
  const std::string Here = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(Probe.parent_path().c_str()), 0);
  void* Handle = dlopen(("./" + Probe.filename().string()).c_str(), RTLD_NOW | RTLD_LOCAL);
  // The working directory is back before the probe runs, so a path resolved against it at that
  // moment would be wrong.
  ASSERT_EQ(chdir(Here.c_str()), 0);
  ASSERT_NE(Handle, nullptr) << dlerror();
  auto* Fn = reinterpret_cast<void (*)(char*, int)>(dlsym(Handle, "ModulePathProbe"));
  ASSERT_NE(Fn, nullptr);
  char Buffer[4096];
  Fn(Buffer, sizeof Buffer);
  // The expected path has its symbolic links resolved.
  EXPECT_EQ(std::string(Buffer), std::filesystem::canonical(Probe).string());
  dlclose(Handle);
}

TEST(LibHelpers, RaiseMessageItemRaisesOnlyText)
{
  TObjectPtr<TComponent> Owner = TComponent::Create<TComponent>();
  auto* Item = TComponent::Create<TMessageTextItem>(*Owner);
  // The line break is removed without a space in its place, and a text of blanks counts as empty,
  // so it raises nothing.
  const struct
  {
    std::string Text;
    std::string Raised;
  } Cases[] = {{"Corrupted Tables file.", "ArgumentException: Corrupted Tables file."},
               {"two\nlines", "ArgumentException: twolines"},
               {"   ", "nothing"},
               {"", "nothing"}};
  for (const auto& C : Cases) {
    Item->SetAsString(C.Text);
    // Stays "nothing" unless the catch block replaces it, so silence can be compared like a
    // message.
    std::string Raised = "nothing";
    try {
      RaiseMessageItem(ArgumentException::Class(), Item);
    } catch (const Exception& E) {
      Raised = std::string(E.ClassName()) + ": " + E.Message();
    }
    EXPECT_EQ(Raised, C.Raised) << C.Text;
  }
  EXPECT_NO_THROW(RaiseMessageItem(ArgumentException::Class(), nullptr));
}

TEST(LibHelpers, LeadNameTablesDifferOnlyInTheChestLeads)
{
  // Indices 10 to 15 are the six chest leads, V1 to V6 in one table and C1 to C6 in the other.
  for (size_t I = 0; I < LeadNamesV.size(); ++I)
    if (I < 10 || I >= 16) {
      EXPECT_EQ(LeadNamesV[I], LeadNamesC[I]) << I;
    }
  EXPECT_EQ(LeadNamesV[10], "V1");
  EXPECT_EQ(LeadNamesC[15], "C6");
  EXPECT_EQ(IndexNames.back(), "MONITORCODE_INDEX");
  EXPECT_EQ(CallRefNames[1], "Ref");
}

} // namespace
