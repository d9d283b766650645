[Profile]
  Title="two well-separated populations of microsatellite genotypes"
  NbSamples=2
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="East"
    SampleSize=8
    SampleData={
e1	1	102 106 102
		104 100 102
e2	1	106 108 110
		110 100 104
e3	1	110 110 100
		104 102 104
e4	1	110 104 100
		100 100 106
e5	1	104 100 108
		106 106 108
e6	1	104 110 106
		104 100 106
e7	1	104 104 100
		108 108 110
e8	1	110 110 108
		100 102 108
}
    SampleName="West"
    SampleSize=8
    SampleData={
w1	1	112 118 112
		114 116 118
w2	1	110 110 116
		118 112 110
w3	1	112 114 106
		108 112 108
w4	1	110 ? 108
		116 ? 118
w5	1	116 116 106
		116 118 112
w6	1	118 118 114
		116 112 106
w7	1	112 106 116
		106 116 116
w8	1	112 114 114
		106 114 116
}
