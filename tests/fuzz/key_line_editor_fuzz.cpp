// Terminal bytes through the key decoder into the line editor: the line
// never passes 255 bytes and the position never passes its length, and a
// change is never reported beyond the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "keys/key_decoder.hpp"
#include "screen/line_editor.hpp"

namespace {

void check(const console::LineEditor& editor, const console::LineEditor::Effect& effect) {
    FUZZ_CHECK(editor.line().size() <= console::kLineLimit);
    FUZZ_CHECK(editor.position() <= editor.line().size());
    if (effect.first_changed != std::string::npos) {
        FUZZ_CHECK(effect.first_changed <= editor.line().size());
        FUZZ_CHECK(effect.first_changed <= effect.old_length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    keys::KeyDecoder decoder;
    console::LineEditor editor;
    const auto feed = [&](const std::vector<console::Key>& keys) {
        for (const console::Key& key : keys) {
            // The console handles these before the editor sees a key.
            if (key.name == console::KeyName::Break || key.name == console::KeyName::Pause ||
                key.name == console::KeyName::PrintEcho)
                continue;
            const std::size_t length_before = editor.line().size();
            const console::LineEditor::Effect effect = editor.feed(key);
            if (effect.first_changed != std::string::npos)
                FUZZ_CHECK(effect.old_length == length_before);
            check(editor, effect);
            if (effect.outcome != console::LineEditor::Outcome::More) editor = {};
        }
    };
    for (std::size_t i = 0; i < size; ++i) {
        // 0xFF stands for a quiet moment on the line, when the terminal
        // flushes what the decoder holds.
        if (data[i] == 0xFF) {
            feed(decoder.flush());
            continue;
        }
        if (data[i] == 0xFE) decoder.expect_cursor_report();
        feed(decoder.feed(data[i]));
        decoder.take_cursor_report();
        decoder.take_device_attributes();
    }
    feed(decoder.flush());
    FUZZ_CHECK(decoder.pending() == keys::KeyDecoder::Pending::Nothing);
    return 0;
}
