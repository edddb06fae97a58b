// The tree control's messages, notifications, flags and structures, with their documented
// values. The image list handle comes from platform/gdi/ImageList.h.
#pragma once

#include "platform/gdi/ImageList.h"
#include "platform/window/Messages.h"

using DWORD_PTR = std::uintptr_t;

// Declared but given no body here, so that a tree item's handle is a pointer type of its own: the
// compiler rejects another handle passed in its place, and code using this header can't look
// inside an item.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

inline const LPCSTR WC_TREEVIEWA = "SysTreeView32";

// Styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
// Styles are separate bits and are joined with |: buttons, lines and lines at the root give 0x0001
// | 0x0002 | 0x0004 = 0x0007.
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

// Insertion places and the root.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
// One above TVI_ROOT: -0x10000 is -65536 and this is -65535. The cast through intptr_t keeps the
// sign at pointer width. These four are markers to compare with or pass on, not addresses to
// follow.
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

// Item fields.
constexpr UINT TVIF_TEXT = 0x0001;
// The TVIF bits go into TVITEMA::mask and say which members of the structure count; a member whose
// bit is missing is ignored, whatever it holds.
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
// In the answer to TVN_GETDISPINFO: keep what was given and never ask for it again.
constexpr UINT TVIF_DI_SETITEM = 0x1000;

// Item states.
constexpr UINT TVIS_SELECTED = 0x0002;
// State bits travel in pairs of state and stateMask, so one can change without the others: bold is
// set with both at 0x0010 and cleared with state 0 and stateMask 0x0010.
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

// A children count that the owner gives when asked (TVN_GETDISPINFO).
constexpr int I_CHILDRENCALLBACK = -1;
// Text the owner gives when asked (tooltips); the tree keeps no such text.
inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

// TVM_GETNEXTITEM.
constexpr UINT TVGN_ROOT = 0x0000;
// These are choices, not bits: TVGN_PARENT is 3, which is also TVGN_NEXT | TVGN_PREVIOUS, so
// compare them with == and pass one at a time.
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

// TVM_EXPAND, and the action of TVN_ITEMEXPANDING.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equal to TVE_COLLAPSE | TVE_EXPAND, so a test with & TVE_EXPAND is also true for a toggle.
constexpr UINT TVE_TOGGLE = 0x0003;

// The cause of a selection change (the action of TVN_SELCHANGED).
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Hit-test results.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// Works out to 0x0002 | 0x0004 | 0x0040 = 0x0046. Test the flags against it with &, since a hit
// reports one part of the item; the indent, the button and the space right of the label don't
// count as the item.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

// Image lists of TVM_SETIMAGELIST.
constexpr int TVSIL_NORMAL = 0;
constexpr int TVSIL_STATE = 2;

// Messages.
constexpr UINT TV_FIRST = 0x1100;
// The offsets have gaps (there is no + 3 or + 7) and are part of the control's interface, so they
// can't be closed up: TVM_SETITEMA must stay 0x1100 + 13 = 0x110D.
constexpr UINT TVM_INSERTITEMA = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEMA = TV_FIRST + 12;
constexpr UINT TVM_SETITEMA = TV_FIRST + 13;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;

// Notifications (WM_NOTIFY codes).
constexpr UINT NM_FIRST = 0;
// Unsigned subtraction wraps by definition: 0 - 2 is 0xFFFFFFFE, the form in which the code stands
// in the unsigned NMHDR::code.
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
// TVN_FIRST is 0xFFFFFE70 (-400), so this is 0xFFFFFE6F (-401); the codes count downwards from
// there.
constexpr UINT TVN_SELCHANGINGA = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGEDA = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFOA = TVN_FIRST - 3;
constexpr UINT TVN_ITEMEXPANDINGA = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDEDA = TVN_FIRST - 6;
constexpr UINT TVN_SELCHANGING = TVN_SELCHANGINGA;
constexpr UINT TVN_SELCHANGED = TVN_SELCHANGEDA;
constexpr UINT TVN_GETDISPINFO = TVN_GETDISPINFOA;
constexpr UINT TVN_ITEMEXPANDING = TVN_ITEMEXPANDINGA;
constexpr UINT TVN_ITEMEXPANDED = TVN_ITEMEXPANDEDA;

// Used both to give and to ask for item data. When asking for text, the caller supplies the buffer
// in pszText and its size in cchTextMax.
struct TVITEMA {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
using TVITEM = TVITEMA;
using LPTVITEMA = TVITEMA*;

// hInsertAfter takes either a sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT; hParent
// takes TVI_ROOT for a top-level item.
struct TVINSERTSTRUCTA {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMA item;
};
using TVINSERTSTRUCT = TVINSERTSTRUCTA;
using LPTVINSERTSTRUCTA = TVINSERTSTRUCTA*;

// The header must stay the first member: a WM_NOTIFY handler reads lParam as an NMHDR, checks the
// code, and then casts the same pointer to this type.
struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action;
    TVITEMA itemOld;
    TVITEMA itemNew;
    POINT ptDrag;
};
using NMTREEVIEW = NMTREEVIEWA;
using LPNMTREEVIEWA = NMTREEVIEWA*;

// Travels both ways: item.mask names what the tree wants, and the handler writes the answers into
// the same item before it returns.
struct NMTVDISPINFOA {
    NMHDR hdr;
    TVITEMA item;
};
using NMTVDISPINFO = NMTVDISPINFOA;
using LPNMTVDISPINFOA = NMTVDISPINFOA*;

// The caller fills pt in client coordinates; flags and hItem are the answer.
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using LPTVHITTESTINFO = TVHITTESTINFO*;

using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// lParam is handed unchanged to lpfnCompare as lParamSort, while its first two arguments are the
// lParam values of the two items compared, not their handles.
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
using LPTVSORTCB = TVSORTCB*;
