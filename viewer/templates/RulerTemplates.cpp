#include "TemplateBuilder.h"

namespace tpl {

namespace {

// The rulers of the templates: X division mmScreen, reality and base, the X axis place, the board's alignment and
// its size in pixels.
constexpr TRulerLayout Rulers[] = {
    {"ppVGraph4", {10, 10, 10, 2, arClient, 162, 16}},
    {"ppVGraph5", {25, 1, 1, 2, arClient, 188, 16}},
    {"ppVGraph6", {10, 1, 1, 2, arClient, 168, 16}},
    {"Compare_MM_VGraph", {10, 10, 10, 2, arNone, 208, 27}},
    {"Compare_Sec_VGraph", {25, 1, 1, 3, arNone, 260, 27}},
    {"Compare_MV_VGraph", {10, 1, 1, 2, arNone, 159, 27}},
    {"Common_Sec_VGraph", {25, 1, 1, 2, arClient, 220, 16}},
    {"Common_MV_VGraph", {10, 1, 1, 1, arClient, 100, 16}},
    {"Common_MM_VGraph", {10, 10, 10, 1, arClient, 120, 16}},
    {"LeadReport_MV_VGraph", {10, 1, 1, 2, arNone, 159, 27}},
    {"LeadReport_Sec_VGraph", {25, 1, 1, 3, arNone, 265, 27}},
    {"LeadReport_MM_VGraph", {10, 10, 10, 2, arNone, 200, 27}},
};

} // namespace

std::span<const TRulerLayout> RulerLayouts() { return Rulers; }

TppComponent* TBuilder::MakeRuler(const TRow& Row)
{
  for (const TRulerLayout& R : Rulers)
    if (std::string_view(R.Name) == Row.Name) {
      auto* Ruler = TComponent::Create<TppVGraph>(FOwner);
      // The board is the ruler's streamed child.
      CreateRulerControl(*Ruler, R.Board);
      return Ruler;
    }
  throw EComponentError(std::string("The templates have no ruler settings for ") + Row.Name);
}

} // namespace tpl
