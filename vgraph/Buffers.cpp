#include "Buffers.h"

#include "BuffersBlobIO.h"
#include "BuffersCoreImpl.h"

#include "rtl/SysUtils.h"

template class TBufferCore<TVBufferPolicy>;

TColor ColorFromName(const std::string& Name)
{
  struct TNamedColor
  {
    const char* Name;
    TColor Color;
  };
  static constexpr TNamedColor Named[] = {{"Light Pink", RGB(245, 156, 148)},
                                          {"Deep Pink", RGB(238, 46, 76)},
                                          {"Light Blue", RGB(76, 207, 255)},
                                          {"Deep Blue", RGB(0, 169, 236)}};
  for (const TNamedColor& N : Named)
    if (SameText(Name, N.Name))
      return N.Color;
  return StringToColor(Name);
}
