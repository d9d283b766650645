[Profile]
  Title="two samples of microsatellite genotypes"
  NbSamples=2
  DataType=MICROSAT
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="North"
    SampleSize=8
    SampleData={
n1	1	152 160 200
		152 160 200
n2	1	152 160 204
		152 168 208
n3	1	156 164 ?
		156 164 ?
n4	1	152 160 200
		160 160 204
n5	1	156 168 208
		156 168 200
n6	1	152 164 204
		148 160 204
n7	1	160 160 200
		152 168 212
n8	1	152 164 200
		156 160 200
}
    SampleName="South"
    SampleSize=6
    SampleData={
s1	1	148 172 208
		152 168 212
s2	1	148 168 208
		148 172 216
s3	1	152 172 212
		156 168 208
s4	1	148 168 216
		148 168 212
s5	1	152 176 208
		148 172 212
s6	1	156 168 212
		152 172 208
}

[[Structure]]
  StructureName="two samples"
  NbGroups=1
  Group={
    "North"
    "South"
  }
