/*
 * Registers Caption under the name TestCaption, with its text as a field.
 */
#include "aircraft_fixture.h"

SKY_CLASS_NAMED(aircraft_test::Caption, "TestCaption", r) { r.field("text", &aircraft_test::Caption::text); }
