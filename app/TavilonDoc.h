// The template's document: it holds no data, since the main window keeps the state.
#pragma once

#include "platform/afx/Document.h"

class CTavilonDoc : public CDocument {};
