[Profile]
  Title="Two sites of unknown phase"
  NbSamples=1
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=10
    SampleData={
      i1 1 AC
           AC
      i2 2 AC
           AT
      i3 2 AC
           GC
      i4 1 AT
           GT
      i5 1 GC
           GT
      i6 3 AC
           GT
    }
