/*
 * Gives the abstract clock interface its out-of-line virtual destructor.
 */
#include "presentation/timeprovider.h"

namespace Tamber
{
TimeProvider::~TimeProvider() = default;
}
