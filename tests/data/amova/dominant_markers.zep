[Profile]
  Title="Three samples of two dominant markers in one group"
  NbSamples=3
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=1
  RecessiveAllele="null"
  LocusSeparator=WHITESPACE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="s1"
    SampleSize=4
    SampleData={
      ab 3 A B
           A B
      a 1 A null
          A null
    }
    SampleName="s2"
    SampleSize=4
    SampleData={
      b 3 null B
           null B
      o 1 null null
          null null
    }
    SampleName="s3"
    SampleSize=4
    SampleData={
      ab 1 A B
           A B
      o 2 null null
          null null
      a 1 A null
          A null
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={ "s1" "s2" "s3" }
