// Placeholder: tests arrive with the code they check.
#include <gtest/gtest.h>
