// The main window's commands: the toolbar's buttons and the accelerator keys send these.
#pragma once

#include "platform/core/Types.h"

constexpr UINT ID_FULL_SCREEN = 32773;
constexpr UINT ID_NEXT_PICTURE = 32774;
constexpr UINT ID_PREVIOUS_PICTURE = 32775;
constexpr UINT ID_INFO = 32776;
constexpr UINT ID_TOGGLE_TREE = 32780;
constexpr UINT ID_START_AUTO_SHOW = 32784;
constexpr UINT ID_STOP_AUTO_SHOW = 32786;
constexpr UINT ID_DELETE_PICTURE = 32792;

// Resource numbers.
constexpr UINT IDR_MAINFRAME = 128;  // toolbar, accelerators and the document template
constexpr UINT IDS_SCREEN_TOO_SMALL = 32777;
constexpr UINT IDS_MOVE_FAILED = 32788;
constexpr UINT IDS_COPY_FAILED = 32794;
constexpr UINT IDS_CONFIRM_DELETE = 32793;
constexpr UINT IDS_DELETE_FOR_GOOD = 33000;

// The toolbar's start/stop slot and the images of its two buttons.
constexpr int kStartStopSlot = 8;
constexpr int kStartImage = 4;
constexpr int kStopImage = 5;
