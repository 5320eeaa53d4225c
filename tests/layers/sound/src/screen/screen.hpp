#pragma once

#include "values/rule.hpp"
