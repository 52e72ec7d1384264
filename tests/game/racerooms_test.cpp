// Placeholder: the suite of the racerooms module is being written.
#include <gtest/gtest.h>
