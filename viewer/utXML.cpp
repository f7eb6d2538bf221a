/*
 * Builds XML child nodes that carry their data in attributes, mostly a "Type" and "Value" pair,
 * and formats dates and time-zone offsets as text. The typed helpers pass through AddTypedTextNode
 * or AddTypedValueNode, so the pair is written in one order. Each builder adds its node to Parent
 * at once and returns it.
 */
#include "utXML.h"

#include "os/OsVersion.h"
#include "rtl/Format.h"

#include <cstdlib>

TXMLNode AddTypedValueNode(TXMLNode Parent, std::string_view Name, std::string_view TypeName, const Variant& Value)
{
  TXMLNode Node = Parent.AddChild(Name);
  Node.SetAttribute("Type", TypeName);
  Node.SetAttributes("Value", Value);
  return Node;
}

TXMLNode AddTypedTextNode(TXMLNode Parent, std::string_view Name, std::string_view TypeName, std::string_view Text)
{
  TXMLNode Node = Parent.AddChild(Name);
  Node.SetAttribute("Type", TypeName);
  Node.SetAttribute("Value", Text);
  return Node;
}

TXMLNode AddStringNode(TXMLNode Parent, std::string_view Name, std::string_view Text)
{
  return AddTypedTextNode(Parent, Name, "String", Text);
}

TXMLNode AddStringNodeIf(TXMLNode Parent, std::string_view Name, std::string_view Text)
{
  // For an empty Text nothing is added to Parent and the caller gets a default-constructed node,
  // so the result must not be taken for a real child.
  return Text.empty() ? TXMLNode() : AddStringNode(Parent, Name, Text);
}

TXMLNode AddDecimalNode(TXMLNode Parent, std::string_view Name, double Value)
{
  return AddTypedValueNode(Parent, Name, "Decimal", Variant(Value));
}

TXMLNode AddIntegerNode(TXMLNode Parent, std::string_view Name, int64_t Value)
{
  // The number is written as text because a double, as AddDecimalNode takes it, holds whole
  // numbers exactly only up to 2^53.
  return AddTypedTextNode(Parent, Name, "Decimal", std::to_string(Value));
}

TXMLNode AddIntegerStringNode(TXMLNode Parent, std::string_view Name, int64_t Value)
{
  return AddStringNode(Parent, Name, std::to_string(Value));
}

TXMLNode AddAttributeNode(TXMLNode Parent, std::string_view Name, std::string_view AttrName, std::string_view AttrValue)
{
  TXMLNode Node = Parent.AddChild(Name);
  Node.SetAttribute(AttrName, AttrValue);
  return Node;
}

TXMLNode AddDateTimeNode(TXMLNode Parent, std::string_view Name, TDateTime Value)
{
  return AddStringNode(Parent, Name, DateTimeToEcgXmlText(Value));
}

std::string DateTimeToEcgXmlText(TDateTime Value)
{
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Min = 0;
  int Sec = 0;
  int MSec = 0;
  DecodeDateTime(Value, Year, Month, Day, Hour, Min, Sec, MSec);
  // Day 7 of month 3 in year 987 at 9:05:03 gives "09870307T09:05:03". Milliseconds are dropped,
  // not rounded.
  return Format("%.4d", {Year}) + TwoDigits(Month) + TwoDigits(Day) + "T" + TwoDigits(Hour) + ":" + TwoDigits(Min) +
         ":" + TwoDigits(Sec);
}

std::string TwoDigits(int32_t Value) { return Format("%.2d", {Value}); }

bool GetTimeZoneBias(int32_t& Bias)
{
  TOsTimeZoneInformation Info;
  switch (OsGetTimeZoneInformation(Info)) {
  case TIME_ZONE_ID_DAYLIGHT:
    // The biases are minutes to add to local time to reach UTC: -60 with a daylight bias of -60
    // gives -120, two hours ahead.
    Bias = Info.Bias + Info.DaylightBias;
    return true;
  case TIME_ZONE_ID_STANDARD:
    Bias = Info.Bias + Info.StandardBias;
    return true;
  case TIME_ZONE_ID_UNKNOWN:
    Bias = Info.Bias;
    return true;
  default:
    // Bias keeps the caller's value here, so it may be used only after a true result.
    return false;
  }
}

std::string TimeZoneBiasToText(int32_t Bias, bool InvertedSign)
{
  // A bias of -90 gives "-1.30", or "+1.30" with InvertedSign; zero gets "+" either way. The
  // digits behind the dot are minutes, not a fraction of an hour.
  const bool Plus = InvertedSign ? Bias <= 0 : Bias >= 0;
  const int32_t Minutes = std::abs(Bias);
  return std::string(Plus ? "+" : "-") + std::to_string(Minutes / 60) + "." + TwoDigits(Minutes % 60);
}
