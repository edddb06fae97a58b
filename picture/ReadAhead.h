// The next and the previous picture of the list, decoded ahead while the user looks at one,
// into at most two slots, exactly as the picture object would decode them for the current
// view and screen. A slot is used only when its file is still the one decoded.
#pragma once

#include "picture/DecodeRunner.h"
#include "picture/Picture.h"

#include <functional>
#include <memory>

class PictureReadAhead {
public:
    ~PictureReadAhead() { Clear(); }

    // Before the picture shows path: a slot that holds it gives its bitmap to the picture's
    // cache, as a decode would have; a file deleted, moved or rewritten since, a failed decode
    // or other settings leave the picture to load it itself. When the slot's decode is still
    // under way the keys come faster than the decodes: first and second (as for Start) are
    // read ahead at once, so that the next decode overlaps this one and the step's draw, and
    // then the step waits.
    // With decoding threads the interface thread reads no file: a picture neither cached nor
    // read ahead is decoded by a thread too, a file changed since its read is decoded again,
    // and every wait is one in the message loop, given up (false) when stop() holds or a
    // close is asked for. Inline, the picture loads what no slot gives it itself.
    bool Use(
        const CString& path, CPicture& picture, const DecodeRequest& request, const CString& first,
        const CString& second, const std::function<bool()>& stop = [] { return false; });
    // After a picture is shown: the slots hold first and second, first wanted first; work for
    // any other picture is abandoned. Pictures in the cache need no slot.
    void Start(const CString& first, const CString& second, const CPicture& picture, const DecodeRequest& request);
    void Clear();

private:
    std::shared_ptr<DecodeJob> m_Slots[2];
};
