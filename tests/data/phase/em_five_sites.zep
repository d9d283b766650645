[Profile]
  Title="Five sites of unknown phase, no individual heterozygous at two"
  NbSamples=1
  DataType=DNA
  GenotypicData=1
  GameticPhase=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=6
    SampleData={
      i1 2 AAAAA
           AAAAA
      i2 2 AAAAA
           AAAAC
      i3 1 AAAAC
           AAAAC
      i4 1 AAAAA
           CAAAA
    }
