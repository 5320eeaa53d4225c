#pragma once

#include <vector>

#include "screen/screen.hpp"
