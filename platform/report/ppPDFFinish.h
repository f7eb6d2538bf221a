#pragma once
// Document information and encryption of written PDF documents, through libqpdf. Kept to C++17, as the file that
// implements it is compiled under clang (see CMakeLists.txt).

#include "ppPDFSettings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Whether ppFinishPdfDocument changes a document of Settings: a password or information that Qt's writer does not set.
bool ppPdfNeedsFinishing(const TppPDFSettings& Settings);
// Sets the document information of Pdf and applies the encryption of Settings; returns the new document. Raises
// EReportError with qpdf's message when the document cannot be read or written.
std::vector<uint8_t> ppFinishPdfDocument(const std::vector<uint8_t>& Pdf, const TppPDFSettings& Settings);
// The same for the document of Size bytes at Data, or for the one in the open file Handle (read as it is needed, never
// whole), handing the new document to Write piece by piece as it is made. Exceptions of Write pass unchanged.
using TppPdfWrite = std::function<void(const uint8_t* Data, size_t Size)>;
void ppFinishPdfBytes(const uint8_t* Data, size_t Size, const TppPDFSettings& Settings, const TppPdfWrite& Write);
void ppFinishPdfFile(int Handle, const TppPDFSettings& Settings, const TppPdfWrite& Write);
