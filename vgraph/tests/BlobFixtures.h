#pragma once
// Crafted lead blobs for the buffer tests of both graph sets, built with the shared blob codec.

#include "../BuffersBlobFormat.h"

#include "classes/Classes.h"
#include "data/DB.h"

#include <optional>
#include <string>
#include <vector>

namespace blobfixtures {

inline constexpr char LeadPassword[] = "r&W5n*k8";

struct TCraft
{
  long double Version = 4.0L;
  uint16_t BodySize = PackedBodySize;
  bool Aligned = false;
  TBlobBodyHeader Body;
  std::vector<uint8_t> Samples;
  std::vector<uint8_t> Extra; // bytes after the samples
  std::string Password = LeadPassword;
  std::optional<int32_t> CompressedSize; // overrides the archive size in the prefix
  std::optional<int32_t> PlainSizeField; // the prefix's last 4 bytes of a plain blob
};

inline std::vector<uint8_t> SmallIntBytes(const std::vector<int16_t>& Values)
{
  std::vector<uint8_t> Out;
  for (int16_t V : Values) {
    Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) & 0xFF));
    Out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(V) >> 8));
  }
  return Out;
}

// Body header of a btSmallInt lead of Count samples.
inline TBlobBodyHeader SmallIntHeader(int32_t Count)
{
  TBlobBodyHeader H;
  H.bhCount = Count;
  H.bhUnitSize = 2;
  H.bhDataType = btSmallInt;
  H.bhOverflowCall = 1;
  H.bhFirstValue = 0;
  H.bhUnitValue = 1;
  H.bhMin = TVMaxMin{-5, 0, 1};
  H.bhMax = TVMaxMin{7, 0, 2};
  H.bhMinimumItems = 0;
  H.bhDelta = 100;
  return H;
}

inline std::vector<uint8_t> CraftBody(const TCraft& C)
{
  std::vector<uint8_t> Body = EncodeBodyHeader(C.Body, C.Aligned);
  Body.resize(C.BodySize, 0);
  Body.insert(Body.end(), C.Samples.begin(), C.Samples.end());
  Body.insert(Body.end(), C.Extra.begin(), C.Extra.end());
  return Body;
}

inline std::vector<uint8_t> CraftBlob(const TCraft& C)
{
  const std::vector<uint8_t> Body = CraftBody(C);
  TBlobPrefixHeader P;
  P.Version = C.Version;
  P.BodySize = C.BodySize;
  std::vector<uint8_t> Payload;
  if (C.Version > 3) {
    Payload = ZipBytesAsEntry(Body, BlobEntryName, C.Password);
    P.CompressedSize = static_cast<int32_t>(Payload.size());
  } else {
    Payload = Body;
    P.CompressedSize = C.PlainSizeField.value_or(0);
  }
  if (C.CompressedSize)
    P.CompressedSize = *C.CompressedSize;
  const auto Prefix = EncodeBlobPrefix(P);
  std::vector<uint8_t> Out(Prefix.begin(), Prefix.end());
  Out.insert(Out.end(), Payload.begin(), Payload.end());
  return Out;
}

inline TBytesStream StreamOf(const std::vector<uint8_t>& Bytes) { return TBytesStream(Bytes); }

// A lead table with one blob field "Lead_Data" and one record, browsing.
struct TLeadTable
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TBlobField* LeadData = TComponent::Create<TBlobField>(*Root);

  TLeadTable()
  {
    LeadData->SetFieldName("Lead_Data");
    LeadData->SetDataSet(Table);
    Table->Open();
    Table->Append();
    Table->Post();
  }

  std::vector<uint8_t> Bytes() const
  {
    TBytesStream S;
    LeadData->SaveToStream(S);
    return S.Bytes();
  }
};

} // namespace blobfixtures
