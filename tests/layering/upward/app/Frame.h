#pragma once

#include "db/Row.h"
