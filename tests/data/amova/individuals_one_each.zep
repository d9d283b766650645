[Profile]
  Title="Three samples of one individual each"
  NbSamples=3
  DataType=DNA
  GenotypicData=1
  GameticPhase=1
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="a"
    SampleSize=1
    SampleData={
      a1 1 AAAA
           CAAA
    }
    SampleName="b"
    SampleSize=1
    SampleData={
      b1 1 CCCA
           CCCC
    }
    SampleName="c"
    SampleSize=1
    SampleData={
      c1 1 ACCA
           CCCA
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "a"
      "b"
      "c"
    }
