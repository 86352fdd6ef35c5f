#pragma once

#include "app/Frame.h"
