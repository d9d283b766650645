[Profile]
  Title="Four samples of individuals in two groups"
  NbSamples=4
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
    SampleName="north"
    SampleSize=2
    SampleData={
      n1 1 CAAA
           CCAA
      n2 1 CCAA
           CCAA
    }
    SampleName="east"
    SampleSize=2
    SampleData={
      e1 1 CCCA
           CCCC
      e2 1 ACCC
           CCCA
    }
    SampleName="south"
    SampleSize=3
    SampleData={
      s1 1 CCCC
           ACCC
      s2 1 CCCA
           CCCC
      s3 1 CCCC
           CCCC
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={
      "west"
      "north"
    }
    Group={
      "east"
      "south"
    }
