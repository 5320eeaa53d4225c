#include "voximark/page.hpp"
