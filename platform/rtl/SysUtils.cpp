#include "SysUtils.h"

namespace {
inline char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }
inline char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }
inline bool IsTrimmed(char C) { return static_cast<unsigned char>(C) <= 0x20; }
} // namespace

std::string TrimLeft(std::string_view S)
{
  size_t I = 0;
  while (I < S.size() && IsTrimmed(S[I]))
    ++I;
  return std::string(S.substr(I));
}

std::string TrimRight(std::string_view S)
{
  size_t N = S.size();
  while (N > 0 && IsTrimmed(S[N - 1]))
    --N;
  return std::string(S.substr(0, N));
}

std::string Trim(std::string_view S) { return TrimLeft(TrimRight(S)); }

std::string UpperCase(std::string_view S)
{
  std::string R(S);
  for (char& C : R)
    C = AsciiUpper(C);
  return R;
}

std::string LowerCase(std::string_view S)
{
  std::string R(S);
  for (char& C : R)
    C = AsciiLower(C);
  return R;
}

int CompareText(std::string_view A, std::string_view B)
{
  const size_t N = A.size() < B.size() ? A.size() : B.size();
  for (size_t I = 0; I < N; ++I) {
    const auto CA = static_cast<unsigned char>(AsciiUpper(A[I]));
    const auto CB = static_cast<unsigned char>(AsciiUpper(B[I]));
    if (CA != CB)
      return CA < CB ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int CompareStr(std::string_view A, std::string_view B)
{
  const int R = A.compare(B);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

bool SameText(std::string_view A, std::string_view B) { return A.size() == B.size() && CompareText(A, B) == 0; }
