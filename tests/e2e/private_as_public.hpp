// A terminal that reads a private control sequence as its public
// namesake, as st (the suckless terminal) does: the '?' marker stays only
// on the DEC modes (CSI ? n h, CSI ? n l) and on the device attributes
// (CSI ? ... c), and is dropped from every other sequence. CSI u, with or
// without parameters, then restores the saved cursor's place and pen: as
// ESC 8 does in libvterm (which ignores CSI u), but keeping the cursor's
// visibility and shape, which such a terminal keeps apart from the saved
// cursor. The bytes between sequences pass as they are; a sequence split
// between two reads waits for its end.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

class PrivateAsPublic {
  public:
    // What the terminal reads for `bytes`, as libvterm's input.
    std::string feed(std::string_view bytes);

  private:
    std::string as_read(std::string sequence);

    // The unfinished sequence, from its ESC.
    std::string pending_;
    // The cursor's visibility and shape as last set.
    bool cursor_shown_ = true;
    std::string cursor_shape_;
};

}  // namespace e2e
