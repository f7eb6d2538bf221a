/*
 * Turns libzip error codes into message text; both forms end in ErrorCodeText, which fills a
 * temporary zip_error_t and copies its string out before zip_error_fini releases it.
 */
#include "ZipLibzip.h"

#include <cstring>

namespace zip_detail {

std::string ErrorText(const zip_error_t& Error)
{
  return ErrorCodeText(zip_error_code_zip(&Error), zip_error_code_system(&Error));
}

std::string ErrorCodeText(int ZipCode, int SystemCode)
{
  zip_error_t Error;
  zip_error_init_with_code(&Error, ZipCode);
  if (SystemCode != 0) {
    Error.sys_err = SystemCode;
  }
  std::string Text = zip_error_strerror(&Error);
  zip_error_fini(&Error);
  return Text;
}

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

std::string SystemErrorText(int Errno) { return std::strerror(Errno); }

} // namespace zip_detail
