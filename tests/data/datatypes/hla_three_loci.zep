[Profile]
  Title="HLA-like genotypes of unknown phase at three loci"
  NbSamples=1
  DataType=STANDARD
  GenotypicData=1
  GameticPhase=0
  RecessiveData=0
  LocusSeparator=WHITESPACE
  MissingData='?'

[Data]
  [[Samples]]
    SampleName="hla"
    SampleSize=50
    SampleData={
      i1 1 A24 B57 DR4
             A11 B57 DR3
      i2 1 A24 B51 DR3
             A11 B57 DR3
      i3 1 A24 B8 DR4
             A2 B44 DR1
      i4 1 A1 B8 DR4
             A11 B8 DR7
      i5 1 A24 B51 DR3
             A24 B8 DR4
      i6 1 A24 B57 DR4
             A24 B57 DR4
      i7 1 A24 B57 DR4
             A1 B8 DR4
      i8 1 A3 B8 DR4
             A24 B51 DR3
      i9 1 A2 B44 DR1
             A11 B8 DR3
      i10 1 A3 B51 DR1
             A11 B57 DR3
      i11 1 A2 B44 DR1
             A11 B44 DR3
      i12 1 A1 B44 DR7
             A2 B35 DR1
      i13 1 A11 B8 DR7
             A3 B8 DR4
      i14 1 A24 B57 DR4
             A1 B8 DR4
      i15 1 A2 B44 DR1
             A2 B44 DR1
      i16 1 A11 B35 DR4
             A11 B44 DR3
      i17 1 A1 B44 DR7
             A11 B44 DR3
      i18 1 A1 B8 DR4
             A11 B8 DR7
      i19 1 A11 B44 DR3
             A2 B35 DR1
      i20 1 A24 B8 DR4
             A2 B44 DR1
      i21 1 A3 B51 DR1
             A24 B51 DR3
      i22 1 A3 B51 DR1
             A3 B51 DR1
      i23 1 A11 B44 DR3
             A24 B51 DR3
      i24 1 A2 B44 DR1
             A3 B8 DR4
      i25 1 A3 B51 DR1
             A11 B44 DR3
      i26 1 A24 B51 DR3
             A24 B57 DR4
      i27 1 A11 B44 DR3
             A11 B8 DR3
      i28 1 A2 B35 DR1
             A2 B44 DR1
      i29 1 A24 B57 DR4
             A24 B51 DR3
      i30 1 A2 B44 DR1
             A24 B51 DR3
      i31 1 A1 B8 DR4
             A3 B8 DR4
      i32 1 A1 B44 DR7
             A1 B44 DR7
      i33 1 A2 B44 DR1
             A11 B8 DR3
      i34 1 A2 B44 DR1
             A24 B57 DR4
      i35 1 A11 B44 DR3
             A11 B35 DR4
      i36 1 A2 B44 DR1
             A1 B44 DR7
      i37 1 A11 B8 DR7
             A11 B8 DR7
      i38 1 A24 B51 DR3
             A24 B51 DR3
      i39 1 A11 B8 DR3
             A11 B8 DR7
      i40 1 A1 B8 DR4
             A11 B8 DR3
      i41 1 A3 B8 DR4
             A11 B35 DR4
      i42 1 A1 B44 DR7
             A11 B8 DR7
      i43 1 A24 B51 DR3
             A1 B8 DR4
      i44 1 A1 B8 DR4
             A3 B8 DR4
      i45 1 A11 B8 DR3
             A11 B35 DR4
      i46 1 A1 B44 DR7
             A24 B8 DR4
      i47 1 A24 B57 DR4
             A11 B8 DR7
      i48 1 A3 B51 DR1
             A3 B8 DR4
      i49 1 A3 B8 DR4
             A11 B44 DR3
      i50 1 A2 B44 DR1
             A11 B8 DR7
    }
