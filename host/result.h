#pragma once
#include "config/result.h"
