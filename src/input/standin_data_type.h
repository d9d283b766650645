#pragma once
// Stand-in for the project reader's process-wide data-type code until the profile
// record provides it; replace this file by theirs.

// DNA 0, RFLP 1, MICROSAT 2, STANDARD 3, FREQUENCY 4.
extern int data_type_code;
