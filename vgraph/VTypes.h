#pragma once
// Shared types of the VGraph set: sets of enumeration values, the clip styles and options of curves, the records a
// curve hands to its boards and the message numbers of the curve requests. Plain values; no errors.

#include "BuffersCore.h"

#include "rtl/EnumSet.h"

#include <cstdint>
#include <initializer_list>

// How a board draws a curve: as it is, wrapped into rows one board width long (each row ClipRange lower), or
// shifted by the curve's ClipOffset.
enum TClipStyle : uint8_t
{
  csNone,
  csClip,
  csOffset
};

// The element types a curve's buffers may have: btFloat .. btDouble.
using TCurveDataType = TDataType;
inline constexpr bool IsCurveDataType(TDataType T) { return T <= btDouble; }

// What a curve copy takes along.
enum TCCOption : uint8_t
{
  ccoCurves,
  ccoCalibres,
  ccoCalibresOnBoard,
  ccoCalibreNotParentIsTVBoard
};
using TCCOptions = TEnumSet<TCCOption>;

enum TCurveDoState : uint8_t
{
  dcsNone,
  dcsDrawCalibre,
  dcsDrawCalibres,
  dcsPointInfo
};
using TCurveDoStates = TEnumSet<TCurveDoState>;

enum TGetNearestMode : uint8_t
{
  gnGetNearestByY,
  gnGetNearestByX,
  gnGetNearestByXY,
  gnGetNearestByTLRect,
  gnGetNearestByRBRect
};

class TVCurve;
class IVCurveBoard;

// A curve request to a board: the curve, a point index (or flags for a whole-curve repaint), the drawing states,
// the board meant (nullptr: every board of the curve) and a pixel point.
struct TCurveRec
{
  TVCurve* Curve = nullptr;
  int32_t Index = 0;
  TCurveDoStates DoStates;
  IVCurveBoard* VBoard = nullptr;
  int32_t XX = 0;
  int32_t YY = 0;
};

// A curve notice laid out as a message: number, word parameter, long parameter (the curve), answer.
struct TCurveMsg
{
  uint32_t Msg = 0;
  int32_t Index = 0;
  TVCurve* Curve = nullptr;
  int32_t Result = 0;
};

// Where a curve point lies on a board, for calipers.
struct TPointInfo
{
  int32_t iSideThick = 0;
  int32_t iOffXY = 0;
  int32_t iX = 0;
  int32_t iY = 0;
  int32_t iW = 0;
  int32_t iH = 0;
  int32_t iPxlOfX0 = 0;
  int32_t iPxlOfY0 = 0;
  int32_t iNRolls = 0;
  int32_t iRollBase = 0;
  int32_t iRollRange = 0;
};

// Message numbers of the curve requests a board handles.
inline constexpr uint32_t VCM_BeginClipDraw = 0x600;
inline constexpr uint32_t VCM_EndClipDraw = 0x601;
inline constexpr uint32_t VCM_DeleteCurve = 0x630; // a curve goes: word parameter 0, long parameter the curve
inline constexpr uint32_t VCM_DrawCurve = 0x631;
inline constexpr uint32_t VCM_JumpToCurve = 0x632;
inline constexpr uint32_t VCM_AddPointCurve = 0x633;
inline constexpr uint32_t VCM_EndAddPointCurve = 0x634;
inline constexpr uint32_t VCM_BeginAddPointCurve = 0x635;
inline constexpr uint32_t VCM_VisibleCurve = 0x636;
inline constexpr uint32_t VCM_PaintAllCurve = 0x637;
inline constexpr uint32_t VCM_CurveEvent = 0x638;
inline constexpr uint32_t VCM_CurveChanged = 0x639;
