#pragma once
// Identity and time of a file's last write: a rewrite through a renamed temporary file changes both.

#include <string>
#include <sys/stat.h>

struct TFileStamp
{
  ino_t Inode = 0;
  timespec Time{};
  bool operator==(const TFileStamp& O) const
  {
    return Inode == O.Inode && Time.tv_sec == O.Time.tv_sec && Time.tv_nsec == O.Time.tv_nsec;
  }
};

// The stamp of FileName; an empty one when it does not exist.
inline TFileStamp StampOf(const std::string& FileName)
{
  struct stat St
  {
  };
  if (stat(FileName.c_str(), &St) != 0)
    return {};
  return {St.st_ino, St.st_mtim};
}
