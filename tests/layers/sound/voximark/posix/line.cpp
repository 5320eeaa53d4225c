#include <termios.h>

#include "voximark/page.hpp"
