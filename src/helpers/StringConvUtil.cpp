#include "helpers/StringConvUtil.h"
