// The yardstick for the first-screen benchmark: a small ncursesw program
// that draws a screen like the main one (a frame, a heading, four entries
// in colour, a prompt on row 22) and waits for a key, as a curses program
// of the same size would. It reads the same files at start so that the two
// do the same kind of work before their first screen.
#include <curses.h>

#include <clocale>
#include <cstdio>

namespace {

constexpr int kPromptRow = 22;  // 1-based, as the program counts

// The lines of a small text file, drawn from `row` on.
int draw_file(const char* name, int row, int column) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return row;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr && row < kPromptRow - 2) {
        for (char* c = line; *c != '\0'; ++c)
            if (*c == '\r' || *c == '\n') *c = '\0';
        mvaddstr(row++, column, line);
    }
    std::fclose(file);
    return row;
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_YELLOW, COLOR_BLACK);
    init_pair(3, COLOR_MAGENTA, COLOR_BLACK);

    attron(COLOR_PAIR(1));
    box(stdscr, 0, 0);
    mvaddstr(1, 30, " Tonequil 1.00 ");
    attroff(COLOR_PAIR(1));
    attron(COLOR_PAIR(2));
    mvaddstr(3, 2, "Own number and port:");
    draw_file("TONEQUIL.CFG", 4, 4);
    mvaddstr(6, 3, "#   Name               Pager number      Delay");
    attroff(COLOR_PAIR(2));
    attron(COLOR_PAIR(3));
    draw_file("DIALDIR.DIR", 7, 8);
    attroff(COLOR_PAIR(3));
    mvaddstr(kPromptRow - 1, 2, "Tonequil Command: ");
    refresh();
    getch();
    endwin();
    return 0;
}
