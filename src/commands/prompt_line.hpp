// The prompt line, row 22 from column 4, shared by the commands' questions.
#pragma once

#include <string>

#include "console/console.hpp"

namespace commands {

inline constexpr int kPromptRow = 22;
inline constexpr int kPromptColumn = 4;
// The whole prompt line, columns 4 to 77, up to the frame.
inline constexpr int kPromptLineWidth = 74;

// The colours of a question and of the answer typed behind it.
inline constexpr int kQuestionColour = 11;
inline constexpr int kAnswerColour = 3;

// Blanks `width` cells from column 4 of the prompt line, then a line end.
inline void blank_prompt_line(console::Console& console, int width = kPromptLineWidth) {
    console.position_cursor(kPromptRow, kPromptColumn);
    console.print_text(std::string(static_cast<std::size_t>(width), ' '), console::LineEnd::Yes);
}

}  // namespace commands
