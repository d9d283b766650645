#pragma once

// Log notice of the genetic-structure pass for microsatellite data.
void note_microsat_skip();
void note_microsat_skip_if_microsat();
