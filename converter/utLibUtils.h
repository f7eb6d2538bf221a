#pragma once
// Helpers of the conversion library: memory blocks, the user's temporary folder, the long form of a path, the
// library's own file and raising an exception with the text of a message item.
//
// Errors: GetMemBlock and AllocMemBlock raise EOutOfMemory "Out of memory" for a negative size or when the system has
// no memory; GetTempDirectory raises the errors of GetUserTempFolder (utUtils.h); the others report failures through
// their results.

#include "MessageGroup.h"

#include "rtl/Exceptions.h"

#include <cstdint>
#include <string>

// Allocates Size bytes (not cleared), stores the address in Block and returns it; nullptr for size 0. The caller
// owns the block and frees it with std::free.
void* GetMemBlock(void*& Block, int32_t Size);
// Allocates Size zero-filled bytes; nullptr for size 0. The caller owns the block and frees it with std::free.
void* AllocMemBlock(int32_t Size);

// The user's temporary folder (GetUserTempFolder: a folder of the user's own in $TMPDIR, else /tmp), with exactly
// one trailing "/".
std::string GetTempDirectory();
// The long form of Path. Linux names have no short forms, so this is Path itself when it names an existing file or
// folder, and empty text when it does not (as the system's long-path function answers for a missing path).
std::string ToLongPathName(const std::string& Path);
// The absolute path of the file that holds this code: the shared library when the library is loaded, else the
// program. Empty text when the system cannot tell.
std::string GetModulePath();

// Writes Text as one line (line breaks become blanks) to the log of the program that loaded the library, when that
// program's settings switch logging on (as the viewer logs: "Log" of section "General" an integer other than 0). Never
// raises.
void LogLibraryLine(const std::string& Text);

// Raises an exception of ExceptionClass with Item's text (its AsString), unless that text is empty after trimming
// blanks or there is no item.
void RaiseMessageItem(const ExceptClass& ExceptionClass, const TCustomMessageItem* Item);
