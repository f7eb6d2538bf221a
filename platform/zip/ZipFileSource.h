#pragma once
// Internal to the zip layer: a libzip source that reads one file on disk when the archive is written and reports the
// start of each file. Failures inside the source are recorded in the shared state and make zip_close fail.

#include "ZipWriter.h"

#include <zip.h>

#include <exception>
#include <string>

#include <sys/stat.h>

namespace zip_detail {

struct TFileSourceShared
{
  const TZipWriteProgress* Progress = nullptr;
  std::exception_ptr CallbackFailure; // an exception thrown by a progress callback
  std::string FailedFile;             // the file that could not be read, with its errno
  int FailedErrno = 0;
};

// A new source for FileName (whose status is St), owned by the caller until added to Archive. Shared must outlive it.
zip_source_t* MakeFileSource(zip_t* Archive, const std::string& FileName, const struct stat& St,
                             TFileSourceShared& Shared);

} // namespace zip_detail
