#pragma once
// The application's hint: one text shown at a point of the screen and hidden after a time-out.
//
// ActivateHint asks the control first: it receives CM_HINTSHOW through Perform with a THintInfo as the long parameter
// and may change the text, the place or the time-out there. The hint then shows (a small tool-tip window while a GUI
// application exists; without one only the state is kept) and the hint's timer (controls/Timer.h) hides it once the
// time-out has passed; a time-out of 0 keeps it until HideHint. The tool-tip window itself also goes when a mouse
// button is pressed or released. What was asked to show is readable at any time, for tests as for code. No errors of
// its own: an exception of the control's handler passes to the caller, before anything shows.

#include "Controls.h"

#include <cstdint>
#include <memory>
#include <string>

class TTimer;

// Sent to a control before its hint shows; the long parameter is the THintInfo.
constexpr uint32_t CM_HINTSHOW = 0xB030;

struct THintInfo
{
  TControl* HintControl = nullptr; // not owned
  TPoint HintPos;                  // the hint's top-left in screen pixels
  std::string HintStr;
  int32_t HideTimeout = 0; // milliseconds; 0 keeps the hint until it is hidden
};

class THintService
{
public:
  // Milliseconds a hint stays unless its control says otherwise.
  static constexpr int32_t DefaultHideTimeout = 2500;

  THintService();
  ~THintService();
  THintService(const THintService&) = delete;
  THintService& operator=(const THintService&) = delete;

  // Shows Control's Hint with its top-left at ScreenPos (screen pixels of the window system), after CM_HINTSHOW.
  void ActivateHint(TControl& Control, TPoint ScreenPos);
  void HideHint();

  bool Showing() const { return FShowing; }
  // The hint showing, or the last one shown.
  const THintInfo& Info() const { return FInfo; }
  // How many hints have been shown.
  int32_t ShowCount() const { return FShowCount; }

private:
  struct TImpl;
  // Made on first use.
  TTimer& HideTimer();
  std::unique_ptr<TImpl> FImpl;
  THintInfo FInfo;
  bool FShowing = false;
  int32_t FShowCount = 0;
};

// The hint service; it lives for the whole program. Not owned by the caller.
extern THintService* HintService;
