/*
 * Holds the process-wide data-type code, which starts as 3, STANDARD.
 */
#include "input/standin_data_type.h"

int data_type_code = 3;
