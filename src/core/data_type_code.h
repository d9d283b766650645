#pragma once

// Data-type codes of a project ([Profile] DataType), as every layer names them.
enum DataTypeCode : int { DNA = 0, RFLP = 1, MICROSAT = 2, STANDARD = 3, FREQUENCY = 4 };
