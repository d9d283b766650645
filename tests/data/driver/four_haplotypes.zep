[Profile]
  Title="Four haplotypes"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[HaplotypeDefinition]]
    HaplListName="haps"
    HaplList={
      A AAAAAA
      B ACCAAA
      C AACCAA
      D CAAAAA
    }
  [[Samples]]
    SampleName="pop1"
    SampleSize=5
    SampleData={
      A 2
      B 1
      D 2
    }
    SampleName="pop2"
    SampleSize=4
    SampleData={
      B 1
      C 3
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
