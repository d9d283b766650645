[Profile]
  Title="Two sites of unknown phase, one entry per individual"
  NbSamples=1
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=12
    SampleData={
      i1 1 AC
           AC
      i2 1 AC
           AC
      i3 1 AC
           AC
      i4 1 GT
           GT
      i5 1 GT
           GT
      i6 1 AT
           AT
      i7 1 AC
           AT
      i8 1 AC
           GC
      i9 1 AC
           GT
      i10 1 AT
            GC
      i11 1 GC
            GC
      i12 1 AC
            GT
    }
