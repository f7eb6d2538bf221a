#pragma once
// The template families of the report data module, each built into the module by the builder: the templates run by
// report type, and the band donors whose header, footer and summary bands a run moves into its template.
//
// Every family expects the module's pipelines ("PipelineDetail", "PipelineLead1_" .. "PipelineLead13_", ...) to
// exist; errors are the builder's.

#include "TemplateBuilder.h"

namespace tpl {

// The twelve-lead board of type 16, millimetres within its band: the narrowest graph a header is fitted to.
constexpr double TwelveLeadBoardLeft = 7.7;
constexpr double TwelveLeadBoardWidth = 255.9;

// The run templates of the report types the viewer runs.
void AddRunTemplates(TBuilder& B);
// rptCommon and rptCommon_: the standard header, footer (with its rulers) and summary.
void AddStandardDonors(TBuilder& B);
// The donors of the other header types: combined names, medical information, compact measurements, the detailed
// form, the condensed header and summary, the expanding summary and the clinical notes.
void AddOtherDonors(TBuilder& B);

} // namespace tpl
