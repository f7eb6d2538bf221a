/*
 * Lets libzip pull a disk file into an archive through a callback that opens, reads and closes it
 * on command. MakeFileSource fills the state from the caller's stat data and hands it to libzip,
 * which releases it with the FREE command. Failures and handler exceptions are left in the
 * TFileSourceShared object, which must outlive the sources pointing to it.
 */
#include "ZipFileSource.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace zip_detail {
namespace {

struct TFileSource
{
  std::string FileName;
  zip_uint64_t Size = 0;
  time_t MTime = 0;
  int Fd = -1;
  zip_error_t Error;
  TFileSourceShared* Shared = nullptr;
};

// Keeps the first system failure only, so later ones do not hide the cause; a cancellation passes
// 0 and leaves no file name. The -1 tells libzip to ask for the error.
zip_int64_t FailWith(TFileSource& Src, int ZipCode, int Errno)
{
  zip_error_set(&Src.Error, ZipCode, Errno);
  if (Errno != 0 && Src.Shared->FailedFile.empty()) {
    Src.Shared->FailedFile = Src.FileName;
    Src.Shared->FailedErrno = Errno;
  }
  return -1;
}

zip_int64_t FileSourceCallback(void* State, void* Data, zip_uint64_t Len, zip_source_cmd_t Cmd)
{
  auto& Src = *static_cast<TFileSource*>(State);
  switch (Cmd) {
  case ZIP_SOURCE_OPEN:
    // Once a handler has thrown, further opens and reads are refused, so the archive operation
    // stops early.
    if (Src.Shared->CallbackFailure) {
      return FailWith(Src, ZIP_ER_CANCELLED, 0);
    }
    if (Src.Shared->Progress && Src.Shared->Progress->OnNewFile) {
      try {
        Src.Shared->Progress->OnNewFile(Src.FileName);
      } catch (...) {
        // An exception must not unwind through libzip's C code, so it is stored here and reported
        // as a cancellation.
        Src.Shared->CallbackFailure = std::current_exception();
        return FailWith(Src, ZIP_ER_CANCELLED, 0);
      }
    }
    Src.Fd = open(Src.FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Src.Fd < 0) {
      return FailWith(Src, ZIP_ER_OPEN, errno);
    }
    return 0;
  case ZIP_SOURCE_READ: {
    if (Src.Shared->CallbackFailure) {
      return FailWith(Src, ZIP_ER_CANCELLED, 0);
    }
    ssize_t Got;
    // A signal can interrupt read before any data arrives; that is retried, not reported.
    do {
      Got = read(Src.Fd, Data, Len);
    } while (Got < 0 && errno == EINTR);
    if (Got < 0) {
      return FailWith(Src, ZIP_ER_READ, errno);
    }
    return Got;
  }
  case ZIP_SOURCE_CLOSE:
    if (Src.Fd >= 0) {
      close(Src.Fd);
      // Resetting to -1 keeps FREE from closing the descriptor again.
      Src.Fd = -1;
    }
    return 0;
  case ZIP_SOURCE_STAT: {
    auto* St = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Len, &Src.Error);
    if (!St) {
      return -1;
    }
    zip_stat_init(St);
    St->size = Src.Size;
    St->mtime = Src.MTime;
    St->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }
  case ZIP_SOURCE_ERROR:
    return zip_error_to_data(&Src.Error, Data, Len);
  case ZIP_SOURCE_FREE: {
    std::unique_ptr<TFileSource> Owned(&Src); // libzip frees the source exactly once
    if (Src.Fd >= 0) {
      close(Src.Fd);
    }
    zip_error_fini(&Src.Error);
    return 0;
  }
  case ZIP_SOURCE_SUPPORTS:
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
  default:
    zip_error_set(&Src.Error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
  }
}

} // namespace

zip_source_t* MakeFileSource(zip_t* Archive, const std::string& FileName, const struct stat& St,
                             TFileSourceShared& Shared)
{
  auto Src = std::make_unique<TFileSource>();
  Src->FileName = FileName;
  Src->Size = static_cast<zip_uint64_t>(St.st_size);
  Src->MTime = St.st_mtime;
  Src->Shared = &Shared;
  zip_error_init(&Src->Error);
  zip_source_t* Source = zip_source_function(Archive, &FileSourceCallback, Src.get());
  if (!Source) {
    // Without a source there will be no FREE command, so the error is released here and the
    // unique_ptr deletes the state.
    zip_error_fini(&Src->Error);
    return nullptr;
  }
  (void)Src.release(); // freed by the source's FREE command
  return Source;
}

} // namespace zip_detail
