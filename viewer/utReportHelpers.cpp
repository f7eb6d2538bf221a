#include "utReportHelpers.h"

#include "ppPGraph.h"
#include "ppVGraph.h"

#include "report/ppCtrls.h"
#include "report/ppReport.h"

void ReplaceReportFonts(TppCustomReport& Report, const std::string& FontName, TFontCharset CharSet)
{
  for (int32_t B = 0; B < Report.BandCount(); ++B) {
    const TppBand* Band = Report.Bands(B);
    for (int32_t I = 0; I < Band->ObjectCount(); ++I) {
      TppComponent* C = Band->Objects(I);
      if (dynamic_cast<TppShape*>(C) != nullptr || dynamic_cast<TppPGraph*>(C) != nullptr ||
          dynamic_cast<TppVGraph*>(C) != nullptr)
        continue;
      for (const TppClassProperty& P : C->ClassProperties())
        if (auto* Font = dynamic_cast<TFont*>(P.Value)) {
          Font->SetCharset(CharSet);
          Font->SetName(FontName);
        }
    }
  }
}
