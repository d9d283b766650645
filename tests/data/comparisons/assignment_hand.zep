[Profile]
  Title="genotype assignment worked by hand"
  NbSamples=2
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="A"
    SampleSize=4
    SampleData={
a1	1	100 200
		102 200
a2	1	100 200
		100 204
a3	1	102 ?
		104 ?
a4	1	100 204
		102 200
}
    SampleName="B"
    SampleSize=3
    SampleData={
b1	1	104 208
		104 208
b2	1	102 200
		104 208
b3	1	104 208
		106 204
}

[[Structure]]
  StructureName="one group"
  NbGroups=1
  Group={
    "A"
    "B"
  }
