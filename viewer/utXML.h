#pragma once
// Node helpers of the ECG XML export: typed value elements (<Name Type="..." Value="..."/>), elements with one
// attribute, the export's date-time text, and the time-zone bias with its text.
//
// Errors: those of the XML document (a node of an empty handle raises EXMLDocError); nothing else raises.

#include "rtl/DateUtils.h"
#include "rtl/Variant.h"
#include "xml/XMLDoc.h"

#include <cstdint>
#include <string>
#include <string_view>

// An element Name under Parent with the attributes Type = TypeName and Value = Value as the document writes it
// (floats with "." and up to 15 significant digits).
TXMLNode AddTypedValueNode(TXMLNode Parent, std::string_view Name, std::string_view TypeName, const Variant& Value);
// The same with a text as it is.
TXMLNode AddTypedTextNode(TXMLNode Parent, std::string_view Name, std::string_view TypeName, std::string_view Text);
// Type "String".
TXMLNode AddStringNode(TXMLNode Parent, std::string_view Name, std::string_view Text);
// AddStringNode when Text is not empty; else nothing (an empty handle).
TXMLNode AddStringNodeIf(TXMLNode Parent, std::string_view Name, std::string_view Text);
// Type "Decimal" with the float's text.
TXMLNode AddDecimalNode(TXMLNode Parent, std::string_view Name, double Value);
// Type "Decimal" with the integer in decimal.
TXMLNode AddIntegerNode(TXMLNode Parent, std::string_view Name, int64_t Value);
// Type "String" with the integer in decimal.
TXMLNode AddIntegerStringNode(TXMLNode Parent, std::string_view Name, int64_t Value);
// An element Name under Parent with the one attribute AttrName = AttrValue.
TXMLNode AddAttributeNode(TXMLNode Parent, std::string_view Name, std::string_view AttrName,
                          std::string_view AttrValue);
// Type "String" with DateTimeToEcgXmlText(Value).
TXMLNode AddDateTimeNode(TXMLNode Parent, std::string_view Name, TDateTime Value);

// Four-digit year, two-digit month and day, "T", then hours, minutes and seconds in two digits joined by ":":
// "20150302T13:05:09".
std::string DateTimeToEcgXmlText(TDateTime Value);
// Value in at least two decimal digits ("07", "12", "123").
std::string TwoDigits(int32_t Value);
// The minutes to add to local time for UTC: the zone's bias plus its daylight or standard bias (the bare bias in a
// zone without daylight rules); false when the system cannot tell.
bool GetTimeZoneBias(int32_t& Bias);
// A sign, the whole hours of |Bias|, "." and the remaining minutes in two digits ("+5.30"). With InvertedSign the
// sign is "+" for a bias of 0 or below (a zone east of UTC), else "+" for 0 or above.
std::string TimeZoneBiasToText(int32_t Bias, bool InvertedSign);
