// JPEG encoding of page images through libjpeg.

#include "ppImageDevice.h"

#include <QPainter>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {
struct TJpegError
{
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr Info)
{
  auto* E = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, E->Message);
  std::longjmp(E->Jump, 1);
}

// The pixels as 8-bit RGB rows, drawn on white.
QImage RgbPixels(const QImage& Image)
{
  if (!Image.hasAlphaChannel())
    return Image.convertToFormat(QImage::Format_RGB888);
  QImage White(Image.size(), QImage::Format_RGB888);
  White.fill(Qt::white);
  QPainter P(&White);
  P.drawImage(0, 0, Image);
  P.end();
  return White;
}

// Runs the compression; answers false (with the message in Error) when libjpeg fails. Kept free of C++ objects with
// destructors, since a failure jumps back here.
bool Compress(const QImage& Rgb, int32_t Quality, unsigned char** Out, unsigned long* OutSize, TJpegError& Error)
{
  jpeg_compress_struct Info{};
  Info.err = jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = OnJpegError;
  if (setjmp(Error.Jump) != 0) {
    jpeg_destroy_compress(&Info);
    return false;
  }
  jpeg_create_compress(&Info);
  jpeg_mem_dest(&Info, Out, OutSize);
  Info.image_width = static_cast<JDIMENSION>(Rgb.width());
  Info.image_height = static_cast<JDIMENSION>(Rgb.height());
  Info.input_components = 3;
  Info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  // Full chroma resolution (4:4:4): a one-pixel line keeps its colour.
  for (int C = 0; C < Info.num_components; ++C) {
    Info.comp_info[C].h_samp_factor = 1;
    Info.comp_info[C].v_samp_factor = 1;
  }
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height) {
    auto* Row = const_cast<JSAMPROW>(Rgb.constScanLine(static_cast<int>(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return true;
}
} // namespace

std::vector<uint8_t> ppEncodeJpeg(const QImage& Image, int32_t Quality)
{
  if (Image.isNull())
    throw EReportError("An empty image cannot be encoded as JPEG");
  const QImage Rgb = RgbPixels(Image);
  unsigned char* Out = nullptr;
  unsigned long OutSize = 0;
  TJpegError Error{};
  const bool Ok = Compress(Rgb, std::clamp(Quality, 1, 100), &Out, &OutSize, Error);
  std::vector<uint8_t> Bytes;
  if (Ok && Out != nullptr)
    Bytes.assign(Out, Out + OutSize);
  std::free(Out);
  if (!Ok)
    throw EReportError(std::string("The page cannot be encoded as JPEG: ") + Error.Message);
  return Bytes;
}
