[Profile]
  Title="Three samples of individuals in one group"
  NbSamples=3
  DataType=DNA
  GenotypicData=1
  GameticPhase=1
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="west"
    SampleSize=3
    SampleData={
      w1 1 AAAA
           CAAA
      w2 1 AAAA
           AAAA
      w3 1 CCAA
           CAAA
    }
    SampleName="east"
    SampleSize=2
    SampleData={
      e1 1 CCCA
           CCCC
      e2 1 ACCC
           CCCA
    }
    SampleName="mono"
    SampleSize=2
    SampleData={
      m1 2 CCCC
           CCCC
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "west"
      "east"
      "mono"
    }
