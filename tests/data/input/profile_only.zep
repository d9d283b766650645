[Profile]
[Data]
